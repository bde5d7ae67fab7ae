#pragma once

#include <QHashFunctions>
#include <QString>

#include <exception>

// The capture engine's own failures; two errors are equal when they are the same case.
class CaptureError final : public std::exception {
public:
    enum Case { noDisplay, permissionDenied };

    CaptureError(Case which) : m_case(which) {}

    Case which() const { return m_case; }
    QString errorDescription() const;
    const char* what() const noexcept override;

    friend bool operator==(const CaptureError& a, const CaptureError& b) { return a.m_case == b.m_case; }
    friend size_t qHash(const CaptureError& error, size_t seed = 0) { return ::qHash(int(error.m_case), seed); }

private:
    Case m_case;
};
