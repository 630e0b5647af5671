#pragma once

// One Quillvane per user session. The first launch listens on a local socket in the runtime folder; a
// later launch hands its folders to it and exits. Only the same user can connect (the socket is
// owner-only and the peer's uid is checked), and a message is taken only when it holds absolute local
// paths, at most maxPaths of them, each shorter than PATH_MAX.
//
// The message: the four bytes "QVH1", the number of paths, then each path's length and its UTF-8 bytes
// (numbers are unsigned 32-bit, big-endian). A launch that refused some of its arguments (a name that is
// not UTF-8) sends "QVH2": the same, followed by the number of refused names and each one's length and
// UTF-8 bytes, at most maxPaths of them, so that the running instance shows the refusal. The running
// instance answers one byte: accepted or refused.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QLocalSocket;
class QTimer;

namespace Handover {

inline constexpr int maxPaths = 64;
// Bytes of one path, as the system bounds a path (PATH_MAX counts the terminating zero).
inline constexpr int maxPathBytes = 4095;
// Bytes of one refused name: a path whose every byte was replaced by U+FFFD (three bytes in UTF-8).
inline constexpr int maxRefusedBytes = 3 * maxPathBytes;
inline constexpr char accepted = 0x06;
inline constexpr char refused = 0x15;

// The socket in the runtime folder; empty when there is no safe runtime folder.
QString defaultSocketPath();

// The folders of a command line, made absolute against the current folder. Arguments that cannot be
// sent (too long) are left out; at most maxPaths are kept.
QStringList absolutePaths(const QStringList& arguments, const QString& currentFolder);

QByteArray encode(const QStringList& paths, const QStringList& refusedNames = {});

struct Decoded
{
    enum class State { incomplete, complete, refused };
    State state = State::incomplete;
    QStringList paths;        // when complete
    QStringList refusedNames; // when complete
};
// Reads a whole message. Anything but one complete, well-formed message of acceptable paths is refused;
// a prefix of one that could still become acceptable is incomplete.
Decoded decode(const QByteArray& data);

// An absolute local path: begins with "/", holds no zero character and fits in PATH_MAX.
bool isAcceptablePath(const QString& path);

} // namespace Handover

// The running instance's end: accepts hand-overs and reports the folders of each accepted one. At most
// maxReading connections are read at once: a new one beyond that pushes out the one waiting longest, so
// a flood of idle connections can neither use up the descriptors nor keep a real launch waiting. The
// server listens again when it stops or its socket file disappears.
class InstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;

    // Listens on the socket path (owner-only). An old socket there that nobody answers on is removed
    // first; anything else at the path is left alone and listening fails.
    bool listen(const QString& socketPath);
    QString socketPath() const { return socketPath_; }

    // How long a connection may take to deliver its message.
    void setMessageTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    // How often the server makes sure it still listens at its socket path.
    void setWatchInterval(int milliseconds);

    static constexpr int maxReading = 16;

Q_SIGNALS:
    // The folders of an accepted hand-over, in the order given; empty when a launch gave none.
    void foldersReceived(const QList<QUrl>& folders);
    // The names that launch refused, as it got them; sent before its folders.
    void namesRefused(const QStringList& names);

private:
    void accept();
    void readFrom(QLocalSocket* socket);
    void finish(QLocalSocket* socket, char answer);
    bool listenAt(const QString& socketPath);
    void watch();

    QString socketPath_;
    int timeoutMs_ = 5000;
    QHash<QLocalSocket*, QByteArray> buffers_;
    QList<QLocalSocket*> arrival_; // the connections being read, oldest first
    QTimer* watchTimer_ = nullptr;
    // The socket file this server made, to notice it being removed or replaced.
    quint64 socketDevice_ = 0;
    quint64 socketInode_ = 0;
    // Last, so that it goes first: its connections, as they close, still find the members above.
    QLocalServer server_;
};

namespace SingleInstance {

enum class Outcome {
    first,       // no other instance: this one listens (server is set)
    handedOver,  // the running instance took the folders
    refused,     // the running instance refused them
    noAnswer,    // another instance holds the socket but did not answer in time
    unavailable, // no safe runtime folder, the socket could not be set up, or it is served by another
                 // user (who is sent nothing): run on our own
};

struct Claim
{
    Outcome outcome = Outcome::unavailable;
    std::unique_ptr<InstanceServer> server;
};

// Sends the folders (and the names this launch refused) to the running instance, or, when there is
// none, becomes it. A lock beside the socket keeps two launches at the same moment from both becoming
// the first.
Claim claim(const QString& socketPath, const QStringList& paths, int timeoutMs = 5000,
            const QStringList& refusedNames = {});

// Who was found listening at a socket path.
enum class Peer { none, thisUser, otherUser };

// Delivers a message to the instance listening at the path: its answer byte, or none when nobody
// listens, the listener is another user's (nothing is sent to it), or no answer came in time.
std::optional<char> send(const QString& socketPath, const QByteArray& message, int timeoutMs,
                         Peer* peer = nullptr);

} // namespace SingleInstance
