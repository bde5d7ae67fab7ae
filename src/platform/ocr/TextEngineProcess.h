#pragma once

#include "platform/ocr/TextEngineWire.h"

#include <QImage>
#include <QString>

#include <sys/types.h>

#include <memory>
#include <optional>
#include <vector>

// One text recognition engine, in a program of its own (TextEngineMain.cpp): Tesseract's
// models and its libraries, which cannot be unloaded from a process once loaded, then go back
// to the system whole when the engine ends. Serves one recognition at a time, on any thread.
class TextEngineProcess {
public:
    // Starts the program for these Tesseract languages ("spa+eng") and waits until its engine
    // is ready; none when the program or any of the languages is missing.
    static std::unique_ptr<TextEngineProcess> start(const QString &languages);
    // The program ends.
    ~TextEngineProcess();
    TextEngineProcess(const TextEngineProcess &) = delete;
    TextEngineProcess &operator=(const TextEngineProcess &) = delete;

    // The text lines of a Format_Grayscale8 image. The outer none when the program is gone
    // (and this engine with it), the inner one for a recognition that failed.
    std::optional<std::optional<std::vector<TextEngineWire::Line>>> recognize(const QImage &grey);

private:
    TextEngineProcess(pid_t pid, int socket) : m_pid(pid), m_socket(socket) {}

    pid_t m_pid;
    int m_socket;
};
