/*
 * Reads the clipboard through the Win32 calls and writes it through Qt, using the system's
 * sequence number to notice changes. Read works in two stages: ReadOpen holds the clipboard open
 * and copies out formats, source, flag, files, text and raw picture bytes, and after it has closed
 * Read decodes the picture and encodes it as PNG. Write compares the number before and after to
 * learn whether the copy arrived, and keeps it with the text so that OwnText can tell whether that
 * copy is still the current one.
 */
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/ProcessInfo/ProcessInfo.h"
#include "VorleQuib.Platform/Shell/Windows/SystemMessage.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <windows.h>

#include <ole2.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <thread>

namespace VorleQuib {
namespace {

/// The clipboard, open for reading while it lives. Another program may hold it for a moment.
class OpenClipboardScope {
public:
    OpenClipboardScope()
    {
        // Ten tries with 10 ms between them, so a clipboard held by another program delays the
        // reader by about 100 ms before it throws.
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (OpenClipboard(nullptr)) {
                open_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        throw ClipboardReadError(QStringLiteral("the clipboard is in use: ") +
                                 Windows::SystemMessage(GetLastError()));
    }
    ~OpenClipboardScope()
    {
        if (open_)
            CloseClipboard();
    }

private:
    bool open_ = false;
};

QString FormatName(UINT format)
{
    switch (format) {
    case CF_TEXT: return QStringLiteral("CF_TEXT");
    case CF_BITMAP: return QStringLiteral("CF_BITMAP");
    case CF_METAFILEPICT: return QStringLiteral("CF_METAFILEPICT");
    case CF_OEMTEXT: return QStringLiteral("CF_OEMTEXT");
    case CF_DIB: return QStringLiteral("CF_DIB");
    case CF_TIFF: return QStringLiteral("CF_TIFF");
    case CF_UNICODETEXT: return QStringLiteral("CF_UNICODETEXT");
    case CF_ENHMETAFILE: return QStringLiteral("CF_ENHMETAFILE");
    case CF_HDROP: return QStringLiteral("CF_HDROP");
    case CF_LOCALE: return QStringLiteral("CF_LOCALE");
    case CF_DIBV5: return QStringLiteral("CF_DIBV5");
    default: break;
    }
    // Only registered formats have a name to ask for, which is why the predefined ones are listed
    // above. One without either gets its number, so format 512 becomes "#512".
    wchar_t name[256];
    const int length = GetClipboardFormatNameW(format, name, 256);
    return length > 0 ? QString::fromWCharArray(name, length) : QStringLiteral("#%1").arg(format);
}

/// The bytes of one format, or nothing when the owner gives none.
std::optional<QByteArray> DataOf(UINT format)
{
    // The clipboard must be open here. The handle stays the clipboard's property, so the bytes are
    // copied and the memory is unlocked but not freed. GlobalSize may exceed what the owner wrote,
    // so trailing bytes can follow the real data.
    HANDLE handle = GetClipboardData(format);
    if (!handle)
        return std::nullopt;
    const SIZE_T size = GlobalSize(handle);
    const void* data = GlobalLock(handle);
    if (!data)
        return std::nullopt;
    QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
    GlobalUnlock(handle);
    return bytes;
}

/// The executable's name from the process list, which needs no access to the process itself.
QString SnapshotName(DWORD pid)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return {};
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    QString name;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == pid) {
            name = QString::fromWCharArray(entry.szExeFile);
            break;
        }
    }
    CloseHandle(snapshot);
    return name;
}

ClipboardSource AppOf(HWND window)
{
    if (!window)
        return {};
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // This program's own windows give no source.
    if (pid == 0 || pid == GetCurrentProcessId())
        return {};
    // Limited rights suffice for the image name, also of an elevated program.
    const QString path = ProcessInfo::ImagePath(std::int32_t(pid)).value_or(QString());
    // Without even those, the process list still names the executable, so the ignore list applies.
    ClipboardSource source =
        ClipboardText::SourceOfProcess({path, path.isEmpty() ? SnapshotName(pid) : QString()});
    // A bare name from the process list leads to no file whose description could be read, so only
    // a full path is tried. An empty description leaves the name as it was.
    if (source.ExecutablePath && QFileInfo(*source.ExecutablePath).isAbsolute())
        if (const QString description = ProcessInfo::FileDescription(*source.ExecutablePath);
            !description.isEmpty())
            source.Application = description;
    return source;
}

/// A device-independent bitmap as a bitmap file, which the image reader decodes.
QImage DecodeDib(const QByteArray& dib)
{
    // The header is copied out below, so shorter data must be turned away first.
    if (dib.size() < qsizetype(sizeof(BITMAPINFOHEADER)))
        return {};
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.constData(), sizeof(header));
    // Zero means a full palette for images of up to 8 bits: 8 bits give 256 colours. Deeper images
    // then have none.
    DWORD colours = header.biClrUsed;
    if (colours == 0 && header.biBitCount <= 8)
        colours = 1u << header.biBitCount;
    // A plain 40-byte header is followed by three separate 4-byte colour masks; the longer headers
    // contain them, so biSize already counts them.
    DWORD masks = header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4d42;
    file.bfSize = DWORD(sizeof(file) + dib.size());
    // Where the pixels start. An 8-bit image with a full palette gives 14 + 40 + 0 + 1024 = 1078,
    // a 32-bit one with separate masks 14 + 40 + 12 = 66.
    file.bfOffBits = DWORD(sizeof(file) + header.biSize + masks + colours * 4);
    QByteArray bytes(reinterpret_cast<const char*>(&file), sizeof(file));
    bytes += dib;
    return QImage::fromData(bytes, "BMP");
}

class SystemClipboardWindows : public SystemClipboard {
public:
    std::uint32_t SequenceNumber() override { return GetClipboardSequenceNumber(); }

    ClipboardReading Read(const ClipboardReadRules& rules) override
    {
        // The clipboard stays open only while its data is copied out: decoding and encoding come after.
        std::optional<CopiedImage> copied;
        // The clipboard is closed again when this returns; copied is set only if the rules wanted
        // the image.
        ClipboardReading reading = ReadOpen(rules, copied);
        if (copied) {
            QImage image;
            if (copied->Png)
                image = QImage::fromData(*copied->Png, "PNG");
            if (image.isNull() && copied->Dib)
                image = DecodeDib(*copied->Dib);
            reading.Png = PngOf(image);
            if (!reading.Png)
                Log::Info("clipboard: image could not be decoded: no readable bitmap");
        }
        return reading;
    }

private:
    /// The bytes of a copied picture, as the clipboard held them.
    struct CopiedImage {
        std::optional<QByteArray> Png;
        std::optional<QByteArray> Dib;
    };

    static ClipboardReading ReadOpen(const ClipboardReadRules& rules, std::optional<CopiedImage>& copied)
    {
        ClipboardReading reading;
        // Closes the clipboard on every return below and when an exception passes.
        OpenClipboardScope open;
        std::map<QString, UINT> formats;
        for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
            const QString name = FormatName(format);
            reading.Formats.push_back(name);
            reading.RuleNames.push_back(name);
            // Names of registered formats ignore case, so the keys are in lower case and lookups
            // must be too.
            formats.emplace(name.toLower(), format);
        }
        reading.Source = AppOf(GetClipboardOwner());
        // The owner may be missing or hidden; the window in front then stands in for it.
        if (!reading.Source.ExecutablePath)
            reading.Source = AppOf(GetForegroundWindow());
        if (const auto flag = formats.find(ClipboardPrivacy::HistoryFlagFormat.toLower());
            flag != formats.end()) {
            // Stays 0 if the value cannot be read, which differs from a copy without the flag.
            reading.HistoryFlag = 0;
            const auto data = DataOf(flag->second);
            if (data && data->size() >= 4)
                std::memcpy(&*reading.HistoryFlag, data->constData(), 4);
            else
                Log::Info("clipboard: could not read {0}: no data", ClipboardPrivacy::HistoryFlagFormat);
        }
        if (rules.Skip && rules.Skip(reading)) {
            reading.Skipped = true;
            return reading;
        }
        if (rules.ReadsFiles && formats.contains(QStringLiteral("cf_hdrop"))) {
            if (HANDLE drop = GetClipboardData(CF_HDROP)) {
                const auto files = static_cast<HDROP>(drop);
                // The index 0xFFFFFFFF asks for the number of files. Lengths leave out the final
                // zero: "C:\a.txt" has 8 characters, is fetched into 9 and cut back to 8. The
                // handle belongs to the clipboard and is not released here.
                const UINT count = DragQueryFileW(files, 0xFFFFFFFF, nullptr, 0);
                for (UINT i = 0; i < count; ++i) {
                    const UINT length = DragQueryFileW(files, i, nullptr, 0);
                    std::wstring path(length + 1, L'\0');
                    DragQueryFileW(files, i, path.data(), length + 1);
                    path.resize(length);
                    if (!path.empty())
                        reading.FilePaths.push_back(QString::fromStdWString(path));
                }
            }
            if (!reading.FilePaths.isEmpty())
                return reading;
        }
        if (formats.contains(QStringLiteral("cf_unicodetext"))) {
            if (const auto data = DataOf(CF_UNICODETEXT)) {
                const auto* text = reinterpret_cast<const char16_t*>(data->constData());
                qsizetype length = 0;
                // Stops at the zero or at the end of the block, whichever comes first: "hi" in a
                // block of 8 bytes gives length 2.
                while (length < data->size() / 2 && text[length])
                    ++length;
                reading.Text = QString::fromUtf16(text, length);
            }
        }
        const bool textRead = reading.Text && !reading.Text->isEmpty();
        if (rules.WantsImage && rules.WantsImage(reading, textRead)) {
            CopiedImage image;
            if (const auto png = formats.find(QStringLiteral("png")); png != formats.end())
                image.Png = DataOf(png->second);
            // A bitmap is fetched only when no PNG bytes were obtained. The V5 form goes first as
            // it can describe transparency; CF_DIB follows if that gave nothing.
            for (const UINT dib : {UINT(CF_DIBV5), UINT(CF_DIB)}) {
                if (!image.Png && !image.Dib && formats.contains(FormatName(dib).toLower()))
                    image.Dib = DataOf(dib);
            }
            copied = std::move(image);
        }
        return reading;
    }

public:
    std::optional<std::uint32_t> Write(const ClipboardWrite& content) override
    {
        std::unique_ptr<QMimeData> mime = MimeDataOf(content);
        // Must be taken before Qt writes, or the comparison below would miss the change.
        const DWORD before = GetClipboardSequenceNumber();
        QGuiApplication::clipboard()->setMimeData(mime.release(), QClipboard::Clipboard);
        // The content stays on the clipboard after the program ends.
        const HRESULT flushed = OleFlushClipboard();
        const DWORD after = GetClipboardSequenceNumber();
        // Another program holding the clipboard open makes the write fail without a word from Qt: the number
        // only moves when something was put there.
        if (FAILED(flushed) || after == before)
            throw ClipboardReadError(QStringLiteral("the clipboard did not take the copy (error 0x%1)")
                                         .arg(quint32(flushed), 8, 16, QLatin1Char('0')));
        // Uses the number after the flush, which itself changes it. A failed write has thrown by
        // now and leaves the previous record alone.
        written_ = {after, content.Text};
        return after;
    }

    std::optional<QString> OwnText() override
    {
        // Before the first write Text is empty, so the initial 0 is not mistaken for a real
        // sequence number.
        if (!written_.Text || GetClipboardSequenceNumber() != written_.Sequence)
            return std::nullopt;
        return written_.Text;
    }

private:
    struct {
        DWORD Sequence = 0;
        std::optional<QString> Text;
    } written_;
};

} // namespace

// Does not return null on Windows: changes are found by asking for the number, so there is no
// setup that could fail.
std::unique_ptr<SystemClipboard> SystemClipboard::Create()
{
    return std::make_unique<SystemClipboardWindows>();
}

bool SystemClipboard::IgnoresExeSuffix()
{
    return false;
}

} // namespace VorleQuib
