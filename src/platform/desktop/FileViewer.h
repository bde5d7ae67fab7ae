#pragma once

#include <QString>

// The desktop's file manager, as far as the program shows files in it.
class FileViewer {
public:
    virtual ~FileViewer() = default;
    // Brings the file manager forward with this one file selected. Returns at once.
    virtual void reveal(const QString& path) = 0;
};
