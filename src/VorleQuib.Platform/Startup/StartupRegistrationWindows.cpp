#include "VorleQuib.Platform/Startup/StartupRegistration.h"

#include "VorleQuib.Core/Basics/Format.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace VorleQuib {

namespace {

constexpr const wchar_t* RunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* ValueName = L"VorleQuib";

/// Closes the key however the function is left.
class Key {
public:
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key()
    {
        if (handle_)
            RegCloseKey(handle_);
    }
    HKEY* Out() { return &handle_; }
    HKEY Get() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

/// Logs the failure and returns its text.
QString LogFailure(const char* what, LSTATUS status)
{
    QString text = Format("{0} failed with error {1}", QString::fromLatin1(what), int(status));
    Log::Info("launch at login: " + text);
    return text;
}

/// The value's text, or nothing when the key or the value is missing or the value is no text. A failure of the
/// registry is logged, and given to `error` when there is one.
std::optional<QString> ReadValue(QString* error = nullptr)
{
    const auto fail = [error](const char* what, LSTATUS status) {
        const QString text = LogFailure(what, status);
        if (error)
            *error = text;
        return std::nullopt;
    };
    Key key;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_QUERY_VALUE, key.Out());
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (status != ERROR_SUCCESS)
        return fail("opening the Run key", status);
    DWORD type = 0;
    DWORD size = 0;
    status = RegQueryValueExW(key.Get(), ValueName, nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
        return fail("reading the Run key", status);
    if (type != REG_SZ)
        return std::nullopt;
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = DWORD(text.size() * sizeof(wchar_t));
    status =
        RegQueryValueExW(key.Get(), ValueName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes);
    if (status != ERROR_SUCCESS)
        return fail("reading the Run key", status);
    if (type != REG_SZ)
        return std::nullopt;
    return QString::fromWCharArray(text.data());
}

/// Empty when written; otherwise the failure, which is logged.
QString WriteValue(const QString& command)
{
    Key key;
    LSTATUS status =
        RegCreateKeyExW(HKEY_CURRENT_USER, RunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Out(), nullptr);
    if (status != ERROR_SUCCESS)
        return LogFailure("opening the Run key for writing", status);
    const std::wstring text = command.toStdWString();
    status = RegSetValueExW(key.Get(), ValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            DWORD((text.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        return LogFailure("writing the Run key", status);
    return {};
}

/// Empty when removed or absent; otherwise the failure, which is logged.
QString DeleteValue()
{
    Key key;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_SET_VALUE, key.Out());
    if (status == ERROR_FILE_NOT_FOUND)
        return {};
    if (status == ERROR_SUCCESS)
        status = RegDeleteValueW(key.Get(), ValueName);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return LogFailure("removing the Run key's value", status);
    return {};
}

class RunKeyRegistration : public StartupRegistration {
public:
    explicit RunKeyRegistration(const QString& executable) : command_(Command(executable)) {}

    Reading Read() const override
    {
        Reading reading;
        reading.Enabled = ReadValue(&reading.Error).has_value();
        return reading;
    }

    bool SetEnabled(bool enabled) override
    {
        const QString error = enabled ? WriteValue(command_) : DeleteValue();
        if (!error.isEmpty())
            lastError_ = error;
        return error.isEmpty();
    }

    QString LastError() const override { return lastError_; }

    void Refresh() override
    {
        // Opened for reading first: a start must not need the right to write the key.
        const std::optional<QString> current = ReadValue();
        if (current && *current != command_ && WriteValue(command_).isEmpty())
            Log::Info("launch at login: now starts {0}", command_);
    }

private:
    QString command_;
    QString lastError_;
};

} // namespace

std::unique_ptr<StartupRegistration> StartupRegistration::Create(const QString& executable)
{
    return std::make_unique<RunKeyRegistration>(executable);
}

} // namespace VorleQuib
