#pragma once

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

// What TextRecognizer and the engine's program (TextEngineMain.cpp) say to each other over
// their socket, in the machine's byte order. The program first answers one byte: 1 once its
// engine has started, 0 when it could not. Then each image it is sent is answered with its
// text lines, until the socket closes.
namespace TextEngineWire {

// One byte a pixel, rows `bytesPerLine` apart.
struct GreyImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerLine = 0;
    std::vector<unsigned char> pixels;
};

// A text line in pixels (top-left origin, right and bottom exclusive) and its UTF-8 text.
struct Line {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::string text;
};

// Beyond these, what arrives is not a message of ours.
constexpr std::int64_t maxImageBytes = std::int64_t(1) << 30;
constexpr std::uint32_t maxLines = 1 << 20;
constexpr std::uint32_t maxTextBytes = 1 << 20;

inline bool sendAll(int socket, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        // A peer that is gone makes this fail, not end the program with SIGPIPE.
        const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= size_t(sent);
    }
    return true;
}

inline bool receiveAll(int socket, void *data, size_t size)
{
    char *bytes = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t received = recv(socket, bytes, size, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return false;
        bytes += received;
        size -= size_t(received);
    }
    return true;
}

template <typename Value>
bool sendValue(int socket, Value value)
{
    return sendAll(socket, &value, sizeof value);
}

template <typename Value>
bool receiveValue(int socket, Value &value)
{
    return receiveAll(socket, &value, sizeof value);
}

inline bool sendImage(int socket, std::int32_t width, std::int32_t height, std::int32_t bytesPerLine,
                      const unsigned char *pixels)
{
    return sendValue(socket, width) && sendValue(socket, height) && sendValue(socket, bytesPerLine)
           && sendAll(socket, pixels, size_t(bytesPerLine) * size_t(height));
}

// None once the socket has closed.
inline std::optional<GreyImage> receiveImage(int socket)
{
    GreyImage image;
    if (!receiveValue(socket, image.width) || !receiveValue(socket, image.height)
        || !receiveValue(socket, image.bytesPerLine))
        return std::nullopt;
    const std::int64_t bytes = std::int64_t(image.bytesPerLine) * image.height;
    if (image.width <= 0 || image.height <= 0 || image.bytesPerLine < image.width || bytes > maxImageBytes)
        return std::nullopt;
    image.pixels.resize(size_t(bytes));
    if (!receiveAll(socket, image.pixels.data(), image.pixels.size()))
        return std::nullopt;
    return image;
}

// None for a recognition that failed.
inline bool sendLines(int socket, const std::optional<std::vector<Line>> &lines)
{
    if (!sendValue(socket, std::uint8_t(lines ? 1 : 0)))
        return false;
    if (!lines)
        return true;
    if (!sendValue(socket, std::uint32_t(lines->size())))
        return false;
    for (const Line &line : *lines) {
        if (!sendValue(socket, line.left) || !sendValue(socket, line.top) || !sendValue(socket, line.right)
            || !sendValue(socket, line.bottom) || !sendValue(socket, std::uint32_t(line.text.size()))
            || !sendAll(socket, line.text.data(), line.text.size()))
            return false;
    }
    return true;
}

// The outer none when the socket closed or what came was no answer; the inner one for a
// recognition that failed.
inline std::optional<std::optional<std::vector<Line>>> receiveLines(int socket)
{
    std::uint8_t recognized = 0;
    if (!receiveValue(socket, recognized))
        return std::nullopt;
    if (!recognized)
        return std::optional<std::vector<Line>>();
    std::uint32_t count = 0;
    if (!receiveValue(socket, count) || count > maxLines)
        return std::nullopt;
    std::vector<Line> lines(count);
    for (Line &line : lines) {
        std::uint32_t textBytes = 0;
        if (!receiveValue(socket, line.left) || !receiveValue(socket, line.top) || !receiveValue(socket, line.right)
            || !receiveValue(socket, line.bottom) || !receiveValue(socket, textBytes) || textBytes > maxTextBytes)
            return std::nullopt;
        line.text.resize(textBytes);
        if (!receiveAll(socket, line.text.data(), textBytes))
            return std::nullopt;
    }
    return std::optional(std::move(lines));
}

} // namespace TextEngineWire
