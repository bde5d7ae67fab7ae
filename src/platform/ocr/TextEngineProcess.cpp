/*
 * Runs a text recognition engine as a child program and talks to it over a socket pair. Starting
 * spawns the child on one end and blocks until it reports whether its engine is ready. Each
 * recognition then sends one image and blocks for the answer, so calls on one object must not
 * overlap. Destruction closes the socket first and then waits for the child to exit.
 */
#include "platform/ocr/TextEngineProcess.h"

#include "platform/EngineModule.h"

#include <QFile>
#include <QtDebug>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char **environ;

namespace {

// Collects the exit status so that no zombie stays behind; a wait interrupted by a signal is taken
// up again.
void reap(pid_t pid)
{
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The program's end of the socket becomes its standard input and output.
std::optional<pid_t> spawn(const QByteArray &program, const QByteArray &languages, int socket)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lack the close-on-exec flag of the original sockets, so only they
    // outlive the exec.
    posix_spawn_file_actions_adddup2(&actions, socket, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, socket, STDOUT_FILENO);
    char *arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>(languages.constData()), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno. Passing on the environment lets
    // TESSDATA_PREFIX reach the child.
    const int failure = posix_spawn(&pid, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        qWarning().noquote() << "cannot start" << QFile::decodeName(program) << ":" << qt_error_string(failure);
        return std::nullopt;
    }
    return pid;
}

} // namespace

std::unique_ptr<TextEngineProcess> TextEngineProcess::start(const QString &languages)
{
    const QByteArray program = QFile::encodeName(engineModulePath(QStringLiteral(OCR_ENGINE_PROGRAM),
                                                                  QStringLiteral(VANTROPE_MODULES_INSTALLED),
                                                                  QStringLiteral(OCR_MODULE_BUILD_DIR)));
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return nullptr;
    const std::optional<pid_t> pid = spawn(program, languages.toUtf8(), sockets[1]);
    // With this copy left open, a child that died would never show as end of stream, and the
    // receive below would hang.
    close(sockets[1]);
    if (!pid) {
        close(sockets[0]);
        return nullptr;
    }
    // From here the object owns both socket and child, so returning early below closes the one and
    // reaps the other.
    std::unique_ptr<TextEngineProcess> engine(new TextEngineProcess(*pid, sockets[0]));
    std::uint8_t ready = 0;
    if (!TextEngineWire::receiveValue(engine->m_socket, ready) || !ready)
        return nullptr;
    return engine;
}

TextEngineProcess::~TextEngineProcess()
{
    // The program ends once its socket closes.
    close(m_socket);
    // Waiting before the close would never end, as the child sits waiting for another image.
    reap(m_pid);
}

std::optional<std::optional<std::vector<TextEngineWire::Line>>> TextEngineProcess::recognize(const QImage &grey)
{
    // QImage pads rows to four bytes, so the row length travels too: a picture 5 wide and 3 high
    // goes out as 8 x 3 = 24 bytes.
    if (!TextEngineWire::sendImage(m_socket, grey.width(), grey.height(), int(grey.bytesPerLine()), grey.constBits()))
        return std::nullopt;
    return TextEngineWire::receiveLines(m_socket);
}
