/*
 * Checks launch at login against the current user's real Run key. The helpers write and read the
 * value directly, past the registration, so the test can plant an old path or a number and see
 * what a refresh leaves there.
 */
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "support/Support.h"

#include <windows.h>

using namespace VorleQuib;

namespace {

constexpr const wchar_t* RunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

void Store(DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              0);
    ASSERT_EQ(RegSetValueExW(key, L"VorleQuib", 0, type, static_cast<const BYTE*>(data), size), 0);
    RegCloseKey(key);
}

void StoreText(const std::wstring& text)
{
    // The size is in bytes and includes the terminating null, which belongs to REG_SZ data.
    Store(REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
}

std::wstring StoredText()
{
    wchar_t text[512] = {};
    DWORD size = sizeof(text);
    // The flag refuses other types, so a number reads as "(none)", just as a missing value does.
    if (RegGetValueW(HKEY_CURRENT_USER, RunKey, L"VorleQuib", RRF_RT_REG_SZ, nullptr, text, &size) != 0)
        return L"(none)";
    return text;
}

} // namespace

TEST(StartupRegistration, ARefreshFollowsAMovedProgramOnlyWhenTheValueIsText)
{
    const auto registration = StartupRegistration::Create("C:/Program Files/VorleQuib/VorleQuib.exe");
    StoreText(L"\"C:\\Old\\VorleQuib.exe\"");
    registration->Refresh();
    EXPECT_EQ(StoredText(), L"\"C:\\Program Files\\VorleQuib\\VorleQuib.exe\"");
    EXPECT_TRUE(registration->IsEnabled());

    const DWORD number = 1;
    Store(REG_DWORD, &number, sizeof(number));
    EXPECT_FALSE(registration->IsEnabled());
    registration->Refresh();
    // Still no text: the refresh did not write its command over the number.
    EXPECT_EQ(StoredText(), L"(none)");
    EXPECT_TRUE(registration->SetEnabled(false));
}
