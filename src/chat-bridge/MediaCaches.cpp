/*
 * Keeps received photos, voice notes and profile pictures as files under the store folder, and
 * remembers looked-up values in memory for a limited time. SavePhoto and SaveAudio get their bytes
 * from the client, while Avatar gets an address from the client and fetches the picture over HTTP
 * itself. The names of the files are built from SafeName digests, so message ids and addresses do
 * not appear in paths. A save that fails gives an empty path. One mutex guards the in-memory maps,
 * and a further one for each address keeps its picture fetches apart.
 */
#include "chat-bridge/Bridge.h"
#include "chat-bridge/VoiceContainers.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include <filesystem>

namespace VorleQuib::ChatBridge {

namespace {

// Photos and audio are held to their limits twice, by the length the message states and by the
// size that arrives; for profile pictures the limit bounds what is read from the reply.
constexpr qint64 MaxPhotoBytes = 12 * 1024 * 1024;
constexpr qint64 MaxAudioBytes = 16 * 1024 * 1024;
constexpr qint64 MaxAvatarBytes = 2 * 1024 * 1024;

// The length may come as a number or as text, so "20480" gives 20480. Text that is no whole number
// gives 0, which SaveAudio refuses and which sends SavePhoto to the thumbnail.
std::int64_t Length(const Json& part)
{
    if (const auto number = part["fileLength"].AsInteger())
        return *number;
    return QString::fromUtf8(part["fileLength"].AsString().value_or("").data()).toLongLong();
}

// Turns a thrown write error into false, so that SavePhoto can still try the thumbnail and the
// other callers can report that there is no file.
bool WriteOwnerOnly(const QString& path, const QByteArray& bytes)
{
    try {
        Files::Replace(path, bytes, Files::Access::OwnerOnly);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

/// The service's addresses are https; plain http is taken on loopback only, and no other scheme at all.
bool IsFetchable(const QUrl& url)
{
    if (url.scheme() == "https")
        return true;
    return url.scheme() == "http" && QHostAddress(url.host()).isLoopback();
}

// Returns nothing on success and the error text otherwise, so a caller's "!DownloadTo(...)" means
// that the file was written. It blocks the calling thread in a local event loop, which ends when
// the reply finishes, the size limit is reached or the deadline passes.
std::optional<std::string> DownloadTo(Deadline deadline, const std::string& address, const QString& path)
{
    const QUrl url(QString::fromStdString(address));
    if (!url.isValid() || !IsFetchable(url))
        return "unsupported address";
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QByteArray body;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        // Asking for no more than the room left keeps the body from growing past the limit,
        // whatever the server sends.
        body.append(reply->read(MaxAvatarBytes - body.size()));
        if (body.size() >= MaxAvatarBytes)
            loop.quit();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A deadline already past gives 0 ms rather than a negative interval, so the loop ends almost
    // at once. With no deadline the timer never starts.
    if (deadline)
        limit.start(int(std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count())));
    loop.exec();
    const bool cutOff = body.size() >= MaxAvatarBytes;
    // Neither finished nor full means that the timer ended the loop.
    if (!reply->isFinished() && !cutOff) {
        reply->abort();
        return "context deadline exceeded";
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        reply->abort();
        // Status 0 means that no HTTP response came, for instance on a refused connection, so the
        // network error is the useful text.
        return status == 0 ? reply->errorString().toStdString() : "status " + std::to_string(status);
    }
    // Picks up bytes that were still buffered when the reply finished.
    if (!cutOff)
        body.append(reply->read(MaxAvatarBytes - body.size()));
    reply->abort();
    if (!WriteOwnerOnly(path, body))
        return "write failed";
    return std::nullopt;
}

// Looks for parts of the type, so parameters after it do no harm: "audio/mp4; codecs=x" gives
// ".m4a". The search minds case, so the caller passes lower case. An empty result makes SaveAudio
// give up.
std::string ExtensionFor(const std::string& mime)
{
    for (const auto& [marks, extension] :
         std::initializer_list<std::pair<std::vector<const char*>, const char*>>{
             {{"mp4", "m4a", "aac"}, ".m4a"}, {{"mpeg", "mp3"}, ".mp3"}, {{"wav"}, ".wav"}, {{"amr"}, ".amr"}})
        for (const char* mark : marks)
            if (mime.find(mark) != std::string::npos)
                return extension;
    return {};
}

} // namespace

std::optional<std::string> Bridge::LookUp(const std::map<std::string, Cached>& cache, const std::string& key,
                                          Clock::duration maxAge)
{
    std::lock_guard guard(cacheMu_);
    const auto found = cache.find(key);
    // An entry exactly `maxAge` old already counts as too old.
    if (found == cache.end() || Clock::now() - found->second.Fetched >= maxAge)
        return std::nullopt;
    return found->second.Value;
}

void Bridge::Remember(std::map<std::string, Cached>& cache, const std::string& key, std::string value)
{
    std::lock_guard guard(cacheMu_);
    cache[key] = {std::move(value), Clock::now()};
}

std::string Bridge::RememberAgain(std::map<std::string, Cached>& cache, const std::string& key)
{
    std::lock_guard guard(cacheMu_);
    // Creates an empty entry when there is none, so a failed lookup is remembered as well and the
    // service is not asked again until that entry ages out.
    Cached& entry = cache[key];
    entry.Fetched = Clock::now();
    return entry.Value;
}

QString Bridge::CacheDir(const QString& name)
{
    const QString folder = QDir(storeDir_).filePath(name);
    std::error_code error;
    const std::filesystem::path path(folder.toStdU16String());
    // create_directories returns true only when it made the folder, so the permissions of an
    // existing one are left alone. Errors are not reported here; they show when a file is written.
    if (std::filesystem::create_directories(path, error))
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    return folder;
}

void Bridge::PruneCaches()
{
    const auto now = QDateTime::currentDateTimeUtc();
    for (const auto& [name, age] :
         {std::pair{"photos", std::chrono::hours(24)}, std::pair{"audio", std::chrono::hours(24)},
          std::pair{"avatars", std::chrono::hours(24 * 7)}}) {
        QDir folder(QDir(storeDir_).filePath(name));
        if (!folder.exists())
            continue;
        const auto oldest = now.addSecs(-std::chrono::duration_cast<std::chrono::seconds>(age).count());
        for (const QFileInfo& entry :
             folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.lastModified().toUTC() >= oldest)
                continue;
            // rmdir removes only empty folders. A link to a folder goes to remove instead, which
            // deletes the link and not what it points to.
            if (entry.isDir() && !entry.isSymLink())
                folder.rmdir(entry.fileName());
            else
                folder.remove(entry.fileName());
        }
    }
}

std::string Bridge::SavePhoto(Deadline deadline, const std::string& messageId, const Json& image)
{
    const QString path =
        QDir(CacheDir("photos")).filePath(QString::fromStdString(SafeName(messageId)) + ".img");
    const std::int64_t stated = Length(image);
    if (stated >= 1 && stated <= MaxPhotoBytes) {
        auto bytes =
            client_->Download(image, "image", MaxPhotoBytes, Within(std::chrono::seconds(8), deadline));
        if (auto* data = std::get_if<QByteArray>(&bytes);
            data && !data->isEmpty() && data->size() <= MaxPhotoBytes && WriteOwnerOnly(path, *data))
            return path.toStdString();
    }
    // Reached when the stated length is out of range or the download or its write failed. The
    // small preview inside the message then goes to the same path, so callers cannot tell which of
    // the two they got.
    const QByteArray thumbnail = QByteArray::fromBase64(
        QByteArray::fromStdString(std::string(image["jpegThumbnail"].AsString().value_or(""))));
    if (!thumbnail.isEmpty() && WriteOwnerOnly(path, thumbnail))
        return path.toStdString();
    return {};
}

std::string Bridge::SaveAudio(const std::string& messageId, const Json& audio)
{
    const std::int64_t stated = Length(audio);
    if (stated == 0 || stated > MaxAudioBytes)
        return {};
    auto downloaded = client_->Download(audio, "audio", MaxAudioBytes, Within(std::chrono::seconds(12)));
    auto* data = std::get_if<QByteArray>(&downloaded);
    if (!data || data->isEmpty() || data->size() > MaxAudioBytes)
        return {};

    const std::string mime =
        QString::fromUtf8(audio["mimetype"].AsString().value_or("").data()).toLower().toStdString();
    QByteArray bytes = *data;
    std::string extension;
    // The leading bytes are checked too, so an Ogg file under another type still takes this
    // branch.
    if (mime.find("ogg") != std::string::npos || mime.find("opus") != std::string::npos ||
        bytes.startsWith("OggS")) {
        // Parsed even when the Ogg file is kept, so a stream that cannot be read is never saved
        // under either extension.
        const auto stream = ReadOggOpus(bytes);
        if (!std::holds_alternative<OpusStream>(stream))
            return {};
        if (options_.KeepOgg) {
            extension = ".ogg";
        } else {
            bytes = WriteCaf(std::get<OpusStream>(stream));
            extension = ".caf";
        }
    } else {
        extension = ExtensionFor(mime);
        if (extension.empty())
            return {};
    }
    const QString path =
        QDir(CacheDir("audio")).filePath(QString::fromStdString(SafeName(messageId) + extension));
    return WriteOwnerOnly(path, bytes) ? path.toStdString() : std::string();
}

// The mutex is shared by pointer and stays in the map, so later callers for the same key get the
// same one. `cacheMu_` is released on return, before the caller locks the result; LookUp and
// Remember can then take it while a fetch is under way.
std::shared_ptr<std::mutex> Bridge::AvatarFetchLock(const std::string& key)
{
    std::lock_guard guard(cacheMu_);
    std::shared_ptr<std::mutex>& lock = avatarFetches_[key];
    if (!lock)
        lock = std::make_shared<std::mutex>();
    return lock;
}

std::string Bridge::Avatar(Deadline deadline, const Jid& jid)
{
    const std::string key = jid.ToString();
    // Messages from one sender handled side by side would each ask for the picture and write the same file at
    // once; on Windows one of two such writes can fail, and a message went without the picture that the others
    // of its sender had (seen under Wine). So one JID's picture is fetched by one task at a time, and the tasks
    // after it find its answer.
    const std::shared_ptr<std::mutex> fetching = AvatarFetchLock(key);
    std::lock_guard fetch(*fetching);
    if (const std::optional<std::string> fresh = LookUp(avatarPaths_, key, std::chrono::hours(6)))
        return *fresh;
    // One limit covers both the question and the download: if the client takes 3 of the 4 seconds
    // to answer, 1 is left for the file.
    const Deadline pictureLimit = Within(std::chrono::seconds(4), deadline);
    auto picture = client_->Picture(jid, pictureLimit);
    const auto* answer = std::get_if<std::optional<ProfilePicture>>(&picture);
    if (!answer || !*answer || (*answer)->Url.empty())
        return RememberAgain(avatarPaths_, key);
    std::string result;
    // The picture's id is part of the name, so a changed picture gets a new path, and a file
    // already there can be used without a download.
    const QString path = QDir(CacheDir("avatars"))
                             .filePath(QString::fromStdString(SafeName(key + "-" + (*answer)->Id)) + ".jpg");
    if (QFile::exists(path) || !DownloadTo(pictureLimit, (*answer)->Url, path))
        result = path.toStdString();
    Remember(avatarPaths_, key, result);
    return result;
}

} // namespace VorleQuib::ChatBridge
