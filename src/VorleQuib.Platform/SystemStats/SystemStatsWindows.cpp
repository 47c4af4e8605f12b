// Win32 and the performance counters: system times, memory and power status from kernel32, the adapter table
// and interface rows from iphlpapi, counters through PDH, the process list from ntdll and the graphics
// adapters' performance data from gdi32, the last two bound late.

#include "VorleQuib.Platform/SystemStats/SystemStats.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h.
#include <windows.h>

#include <iphlpapi.h>
#include <netioapi.h>
#include <pdh.h>
#include <pdhmsg.h>

#include <algorithm>
#include <atomic>
#include <map>

namespace VorleQuib {

namespace {

// Joins the two halves into one count of 100-nanosecond units; a high half of 1 with a low half of
// 0 gives 4294967296.
std::uint64_t Ticks(const FILETIME& time)
{
    return ULARGE_INTEGER{{time.dwLowDateTime, time.dwHighDateTime}}.QuadPart;
}

// FormatMessageW allocates the text itself, which is why the address of the pointer is passed as
// the buffer and LocalFree follows. A code without a system text gives length 0 and falls back to
// hexadecimal, so 5 would read "error 0x00000005". Trimming removes the line break that system
// texts end with.
QString SystemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, int(length)).trimmed()
                             : QStringLiteral("error 0x%1").arg(code, 8, 16, QChar(u'0'));
    LocalFree(text);
    return message;
}

QString PdhMessage(PDH_STATUS status)
{
    return QStringLiteral("performance counters answered 0x%1").arg(quint32(status), 8, 16, QChar(u'0'));
}

/// A missing category or counter, a refusal, a counter service that fails or a system without counters will
/// answer the same next time; anything else loses only this measurement.
[[noreturn]] void ThrowCounterFailure(PDH_STATUS status)
{
    // The status is signed while the constants are unsigned with the top bit set, so it is
    // converted before the comparison.
    switch (DWORD(status)) {
    case PDH_CSTATUS_NO_OBJECT:
    case PDH_CSTATUS_NO_COUNTER:
    case PDH_CSTATUS_NO_COUNTERNAME:
    case PDH_CSTATUS_NO_MACHINE:
    case PDH_CANNOT_CONNECT_MACHINE:
    case PDH_CANNOT_READ_NAME_STRINGS:
    case PDH_ACCESS_DENIED:
    case PDH_NOT_IMPLEMENTED: throw CounterUnavailable(PdhMessage(status));
    default: throw Error(PdhMessage(status));
    }
}

/// One query with its counters, opened once and collected at each read; values are computed by PDH from the
/// previous and the current raw sample, so the first read gives none.
class CounterQuery {
public:
    // The order of the paths fixes the index that Value and Instances take later. Any failure here
    // is reported as CounterUnavailable, whatever the status.
    explicit CounterQuery(std::initializer_list<const wchar_t*> paths)
    {
        DWORD status = PdhOpenQueryW(nullptr, 0, &query_);
        if (status != ERROR_SUCCESS)
            throw CounterUnavailable(PdhMessage(status));
        for (const wchar_t* path : paths) {
            PDH_HCOUNTER counter = nullptr;
            // The English variant accepts these paths on a Windows of any display language.
            status = PdhAddEnglishCounterW(query_, path, 0, &counter);
            if (status != ERROR_SUCCESS) {
                // The destructor does not run for an object whose constructor throws, so the query
                // has to be closed here.
                PdhCloseQuery(query_);
                throw CounterUnavailable(QString::fromWCharArray(path) + ": " + PdhMessage(status));
            }
            counters_.push_back(counter);
        }
    }
    // A copy would close the same query handle a second time.
    CounterQuery(const CounterQuery&) = delete;
    ~CounterQuery() { PdhCloseQuery(query_); }

    /// False for the first collection.
    bool Collect()
    {
        const DWORD status = PdhCollectQueryData(query_);
        if (status != ERROR_SUCCESS)
            ThrowCounterFailure(status);
        // Returns the old flag and sets it. A failed collection throws before this point, so it
        // does not count as the first sample.
        return std::exchange(collected_, true);
    }

    // Formats the sample taken by the last Collect, so that must be called first. The index must
    // be one of the constructor's paths; it is not checked.
    double Value(int index)
    {
        PDH_FMT_COUNTERVALUE value{};
        // Without PDH_FMT_NOCAP100 a percentage would be cut off at 100, which would hide a
        // processor running above its base speed.
        const DWORD status = PdhGetFormattedCounterValue(counters_[std::size_t(index)],
                                                         PDH_FMT_DOUBLE | PDH_FMT_NOCAP100, nullptr, &value);
        // A counter without a previous sample has no value yet.
        if (status == PDH_INVALID_DATA || status == PDH_CALC_NEGATIVE_DENOMINATOR)
            return 0;
        if (status != ERROR_SUCCESS)
            ThrowCounterFailure(status);
        return value.doubleValue;
    }

    /// Every instance of a wildcard counter.
    template <class Item>
    std::vector<std::pair<QString, Item>> Instances(int index, DWORD format)
    {
        // The first call passes no buffer and only asks for the size; PDH_MORE_DATA is its normal
        // answer.
        DWORD size = 0, count = 0;
        DWORD status = PdhGetFormattedCounterArrayW(counters_[std::size_t(index)], format | PDH_FMT_NOCAP100,
                                                    &size, &count, nullptr);
        if (status == PDH_INVALID_DATA || status == PDH_CSTATUS_INVALID_DATA)
            return {};
        if (status != PDH_MORE_DATA && status != ERROR_SUCCESS)
            ThrowCounterFailure(status);
        // The size covers the item array and the name strings stored behind it, so it is larger
        // than count times the item size. The lower bound of one item keeps the pointer valid even
        // for a size of 0.
        std::vector<std::byte> buffer(std::max<DWORD>(size, sizeof(PDH_FMT_COUNTERVALUE_ITEM_W)));
        auto* items = reinterpret_cast<PDH_FMT_COUNTERVALUE_ITEM_W*>(buffer.data());
        status = PdhGetFormattedCounterArrayW(counters_[std::size_t(index)], format | PDH_FMT_NOCAP100, &size,
                                              &count, items);
        if (status == PDH_INVALID_DATA || status == PDH_CSTATUS_INVALID_DATA)
            return {};
        if (status != ERROR_SUCCESS)
            ThrowCounterFailure(status);
        std::vector<std::pair<QString, Item>> values;
        for (DWORD i = 0; i < count; ++i) {
            // Each instance has a status of its own. One without a usable value, such as an engine
            // seen for the first time, is left out while the others are kept.
            if (items[i].FmtValue.CStatus != PDH_CSTATUS_VALID_DATA &&
                items[i].FmtValue.CStatus != PDH_CSTATUS_NEW_DATA)
                continue;
            // The name points into the local buffer, so it is copied before the buffer goes away.
            const QString name = QString::fromWCharArray(items[i].szName);
            // The value is a union, so Item has to match the format: double with PDH_FMT_DOUBLE,
            // and the 64-bit integer with PDH_FMT_LARGE.
            if constexpr (std::is_same_v<Item, double>)
                values.emplace_back(name, items[i].FmtValue.doubleValue);
            else
                values.emplace_back(name, items[i].FmtValue.largeValue);
        }
        return values;
    }

private:
    PDH_HQUERY query_ = nullptr;
    std::vector<PDH_HCOUNTER> counters_;
    bool collected_ = false;
};

// Owns one key opened for reading. A key that cannot be opened becomes null, which the bool
// conversion reports and Number answers with nullopt, so a caller may ask for values without
// testing first.
class RegistryKey {
public:
    RegistryKey(HKEY parent, const wchar_t* path)
    {
        if (RegOpenKeyExW(parent, path, 0, KEY_READ, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    RegistryKey(const RegistryKey&) = delete;
    ~RegistryKey()
    {
        if (key_)
            RegCloseKey(key_);
    }
    explicit operator bool() const { return key_ != nullptr; }
    HKEY Handle() const { return key_; }

    // Asks for the size, then reads the data into a buffer of that size and leaves the choice by
    // type to RegistryNumber. A value that is absent, or that no longer fits at the second call,
    // gives nullopt.
    std::optional<std::int64_t> Number(const wchar_t* name) const
    {
        DWORD type = 0, size = 0;
        if (!key_ || RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<std::byte> data(size);
        if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        // The second call reports how many bytes it wrote. Cutting the buffer to that keeps the
        // size tests in RegistryNumber from counting filler bytes.
        data.resize(size);
        return RegistryNumber(type, data);
    }

private:
    HKEY key_ = nullptr;
};

// The display driver's adapter records, laid out as gdi32 expects them.
struct AdapterInfo {
    UINT Handle;
    LUID Luid;
    ULONG Sources;
    BOOL PrecisePresentRegionsPreferred;
};
struct EnumAdapters2 {
    // Room in the array on the way in, number of adapters on the way out; with a null array the
    // call only reports the number.
    ULONG Count;
    AdapterInfo* Adapters;
};
struct QueryAdapterInfo {
    UINT Handle;
    INT Type;
    void* Data;
    UINT Size;
};
struct CloseAdapter {
    UINT Handle;
};
constexpr INT AdapterPerformanceData = 62;
constexpr std::size_t PerformanceDataSize = 64;
constexpr std::size_t TemperatureOffset = 56;

using EnumAdapters2Function = LONG(APIENTRY*)(EnumAdapters2*);
using QueryAdapterInfoFunction = LONG(APIENTRY*)(QueryAdapterInfo*);
using CloseAdapterFunction = LONG(APIENTRY*)(CloseAdapter*);
using QuerySystemInformationFunction = LONG(NTAPI*)(ULONG, void*, ULONG, ULONG*);

// Looks for a module that is already loaded before loading it, and never frees it, so the returned
// pointer stays valid. A missing library or export gives nullptr, which the caller must test.
// Function must match the export's real signature, because the cast cannot check it.
template <class Function>
Function Bind(const wchar_t* library, const char* name)
{
    HMODULE module = GetModuleHandleW(library);
    if (!module)
        module = LoadLibraryW(library);
    if (!module)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Keeps its counter queries between reads, since a rate needs the sample from the previous read; a
// new object for each read would never give one. Each query is opened on first use, and if opening
// throws, the optional stays empty and the next call tries again. The members change during reads,
// so calls on one object must not overlap.
class WindowsSystemCounters final : public SystemCounters {
public:
    std::optional<SystemTimes> Times() override
    {
        FILETIME idle, kernel, user;
        if (!GetSystemTimes(&idle, &kernel, &user))
            return std::nullopt;
        // Windows counts idle time within kernel time, so total time is kernel plus user, without
        // adding idle again.
        return SystemTimes{Ticks(idle), Ticks(kernel), Ticks(user)};
    }

    std::optional<SpacePair> Memory() override
    {
        MEMORYSTATUSEX status{};
        // The call fails unless the structure's size is filled in beforehand.
        status.dwLength = sizeof status;
        if (!GlobalMemoryStatusEx(&status) || status.ullTotalPhys == 0)
            return std::nullopt;
        return SpacePair{std::int64_t(status.ullTotalPhys), std::int64_t(status.ullAvailPhys)};
    }

    std::optional<SpacePair> SystemDrive() override
    {
        wchar_t folder[MAX_PATH] = {};
        std::wstring root = L"C:\\";
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        // Takes the drive from the system folder, so a folder on D: gives "D:\". A length of 0 is
        // a failure and one of MAX_PATH or more means the path did not fit; both keep the C:
        // default.
        if (length >= 2 && length < MAX_PATH && folder[1] == L':')
            root = std::wstring(folder, 2) + L"\\";
        ULARGE_INTEGER available{}, total{}, free{};
        if (!GetDiskFreeSpaceExW(root.c_str(), &available, &total, &free) || total.QuadPart == 0)
            return std::nullopt;
        // Uses the space available to the calling user, which can be less than the free space when
        // quotas apply.
        return SpacePair{std::int64_t(total.QuadPart), std::int64_t(available.QuadPart)};
    }

    std::optional<PowerStatusBytes> Power() override
    {
        SYSTEM_POWER_STATUS status{};
        if (!GetSystemPowerStatus(&status))
            return std::nullopt;
        // The bytes are passed on raw, including 255, which Windows uses for an unknown state.
        return PowerStatusBytes{status.ACLineStatus, status.BatteryFlag, status.BatteryLifePercent};
    }

    std::optional<std::vector<GpuEngineRow>> GpuEngines() override
    {
        if (!engines_)
            engines_.emplace(std::initializer_list<const wchar_t*>{L"\\GPU Engine(*)\\Utilization Percentage"});
        const bool hadSample = engines_->Collect();
        // Utilization is computed between two samples, so the first collection has nothing to
        // report.
        if (!hadSample)
            return std::nullopt;
        std::vector<GpuEngineRow> rows;
        for (auto& [name, value] : engines_->Instances<double>(0, PDH_FMT_DOUBLE)) {
            if (name.contains(QLatin1String("engtype_3D"), Qt::CaseInsensitive))
                rows.push_back({name, value});
        }
        // No 3D engine this time: the next read starts afresh, as with a first one.
        if (rows.empty() && !std::exchange(hadEngines_, false))
            return std::nullopt;
        // After a read with rows, the first empty read returns an empty list and clears the flag;
        // further empty reads return nullopt until a 3D engine shows up again.
        hadEngines_ = !rows.empty();
        return rows;
    }

    std::optional<double> BaseMhz() override
    {
        // The entry of processor 0 stands for the whole machine.
        const RegistryKey key(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
        DWORD type = 0, value = 0, size = sizeof value;
        // The type is tested as well as the result, because another type of up to four bytes would
        // also fit into value.
        if (!key ||
            RegQueryValueExW(key.Handle(), L"~MHz", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || value == 0)
            return std::nullopt;
        return double(value);
    }

    double ProcessorPerformance() override
    {
        if (!processor_)
            processor_.emplace(std::initializer_list<const wchar_t*>{
                L"\\Processor Information(_Total)\\% Processor Performance"});
        // A first collection has no earlier sample to compare with, so it is answered with 0.
        if (!processor_->Collect())
            return 0;
        return processor_->Value(0);
    }

    std::pair<double, double> DiskRates() override
    {
        if (!disks_)
            disks_.emplace(
                std::initializer_list<const wchar_t*>{L"\\PhysicalDisk(_Total)\\Disk Read Bytes/sec",
                                                      L"\\PhysicalDisk(_Total)\\Disk Write Bytes/sec"});
        if (!disks_->Collect())
            return {0, 0};
        // The indexes follow the order of the paths above: read first, then write.
        return {disks_->Value(0), disks_->Value(1)};
    }

    std::optional<std::int64_t> GpuMemoryUsed() override
    {
        if (!memory_)
            memory_.emplace(std::initializer_list<const wchar_t*>{L"\\GPU Adapter Memory(*)\\Dedicated Usage"});
        // The result is ignored because memory in use is a level, not a rate, and a single sample
        // is enough.
        memory_->Collect();
        std::int64_t used = 0;
        for (const auto& [name, value] : memory_->Instances<LONGLONG>(0, PDH_FMT_LARGE))
            used = std::max<std::int64_t>(used, value);
        // The value is that of the adapter using the most, not a sum; 0 counts as no reading.
        return used > 0 ? std::optional(used) : std::nullopt;
    }

    std::optional<std::int64_t> GpuMemoryTotal() override
    {
        const RegistryKey adapters(
            HKEY_LOCAL_MACHINE,
            L"SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e968-e325-11ce-bfc1-08002be10318}");
        if (!adapters)
            return std::nullopt;
        std::int64_t largest = 0;
        wchar_t name[256];
        for (DWORD index = 0;; ++index) {
            // The call overwrites the length with that of the name it found, so the full room has
            // to be restored for each key.
            DWORD length = 256;
            if (RegEnumKeyExW(adapters.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            // Adapters sit in subkeys named with four digits, such as "0000"; other subkeys are
            // passed over. The length is tested first so that only characters of this name are
            // examined.
            if (length != 4 || !std::all_of(name, name + 4, [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
                continue;
            const RegistryKey adapter(adapters.Handle(), name);
            // The 64-bit value is preferred, and the other is read only when it gives no number. A
            // key with neither counts as 0 and cannot win the maximum.
            std::optional<std::int64_t> size = adapter.Number(L"HardwareInformation.qwMemorySize");
            if (!size)
                size = adapter.Number(L"HardwareInformation.MemorySize");
            largest = std::max(largest, size.value_or(0));
        }
        return largest > 0 ? std::optional(largest) : std::nullopt;
    }

    std::optional<double> GpuTemperature() override
    {
        // Bound once per process; a function that was not found then stays null for later calls
        // too.
        static const auto enumerate = Bind<EnumAdapters2Function>(L"gdi32.dll", "D3DKMTEnumAdapters2");
        static const auto query = Bind<QueryAdapterInfoFunction>(L"gdi32.dll", "D3DKMTQueryAdapterInfo");
        static const auto close = Bind<CloseAdapterFunction>(L"gdi32.dll", "D3DKMTCloseAdapter");
        if (!enumerate || !query || !close)
            throw CounterUnavailable("gdi32 has no adapter enumeration");
        EnumAdapters2 list{0, nullptr};
        // Negative results are failures. This first call has no array and only learns how many
        // records to make room for.
        if (enumerate(&list) < 0 || list.Count == 0)
            throw NoGpuSensor("the display driver lists no adapter");
        std::vector<AdapterInfo> adapters(list.Count);
        list.Adapters = adapters.data();
        if (enumerate(&list) < 0)
            return std::nullopt;
        double hottest = 0;
        // The second call may report a different number than the first, so the loop stays within
        // both that number and the array.
        for (ULONG i = 0; i < list.Count && i < adapters.size(); ++i) {
            // Starts at zero, so a reply that leaves the temperature unset reads as 0 and does not
            // affect the maximum.
            alignas(8) std::byte data[PerformanceDataSize] = {};
            QueryAdapterInfo request{adapters[i].Handle, AdapterPerformanceData, data, UINT(sizeof data)};
            if (query(&request) >= 0) {
                std::uint32_t tenths = 0;
                std::memcpy(&tenths, data + TemperatureOffset, sizeof tenths);
                // The raw value is in tenths of a degree: 655 becomes 65.5. The hottest adapter
                // wins.
                hottest = std::max(hottest, double(tenths) / 10);
            }
            CloseAdapter closing{adapters[i].Handle};
            // The enumeration opened a handle for each adapter, so it is closed whether or not the
            // query succeeded.
            close(&closing);
        }
        return hottest > 0 ? std::optional(hottest) : std::nullopt;
    }

    std::optional<std::vector<ProcessTimeRow>> Processes() override
    {
        static const auto query =
            Bind<QuerySystemInformationFunction>(L"ntdll.dll", "NtQuerySystemInformation");
        if (!query)
            return std::nullopt;
        constexpr ULONG SystemProcessInformation = 5;
        constexpr LONG LengthMismatch = LONG(0xC0000004);
        // Shared by every reader, each on a pool thread of its own.
        static std::atomic<std::int32_t> lastSize = 524288;
        // The last size that was needed is only a starting guess. Readers may overwrite each
        // other's value, and a guess that is too small just costs another attempt.
        std::int32_t size = lastSize.load();
        for (int attempt = 0; attempt < 4; ++attempt) {
            std::vector<std::byte> buffer(static_cast<std::size_t>(size));
            ULONG needed = 0;
            const LONG status = query(SystemProcessInformation, buffer.data(), ULONG(buffer.size()), &needed);
            if (status == LengthMismatch) {
                // At least doubles the size, and leaves 65536 bytes of slack because the process
                // list can grow before the next attempt. From 524288, a need of 600000 gives
                // 1048576, the doubled size; a need of 1200000 gives 1265536.
                size = std::max<std::int32_t>(std::int32_t(needed) + 65536, size * 2);
                lastSize.store(size);
                continue;
            }
            if (status != 0)
                return std::nullopt;
            // The image names are absolute pointers into this buffer, so it must be parsed where
            // it was filled and while it is alive.
            return ParseProcessInformation(buffer);
        }
        return std::nullopt;
    }

    int LogicalProcessors() override
    {
        // Counts all processor groups, since one group holds at most 64. The fallback of 1 keeps
        // the result usable as a divisor.
        const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
        return count > 0 ? int(count) : 1;
    }

private:
    std::optional<CounterQuery> engines_;
    std::optional<CounterQuery> processor_;
    std::optional<CounterQuery> disks_;
    std::optional<CounterQuery> memory_;
    // Whether the last GpuEngines read that got past its first sample found a 3D engine.
    bool hadEngines_ = false;
};

// Fetches the linked adapter table and turns each entry into a row. An empty table is a normal
// answer, while other failures throw NetworkInformationError, including a buffer still too small
// after four attempts.
std::vector<NetworkAdapterRow> ReadAdapters(bool withAddresses)
{
    ULONG size = 16 * 1024;
    std::vector<std::byte> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // Unicast addresses and gateways are left out unless asked for, which keeps the plain listing
    // smaller.
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER |
                        (withAddresses ? GAA_FLAG_INCLUDE_GATEWAYS : GAA_FLAG_SKIP_UNICAST);
    // The result starts as an overflow so that the loop is entered. Each overflow writes the
    // needed size into size, which the next attempt allocates.
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result == ERROR_NO_DATA)
        return {};
    if (result != ERROR_SUCCESS)
        throw NetworkInformationError(SystemMessage(result));
    std::vector<NetworkAdapterRow> rows;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
         adapter = adapter->Next) {
        NetworkAdapterRow row;
        row.Id = QString::fromLocal8Bit(adapter->AdapterName);
        row.Name = QString::fromWCharArray(adapter->FriendlyName);
        row.Description = QString::fromWCharArray(adapter->Description);
        row.IsUp = adapter->OperStatus == IfOperStatusUp;
        row.IsSoftware = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK || adapter->IfType == IF_TYPE_TUNNEL;
        // Traffic is read only for running adapters that are not software; the other rows keep the
        // default values of Received and Sent. A failed read ends the whole listing.
        if (row.IsUp && !row.IsSoftware) {
            MIB_IF_ROW2 counters{};
            // The row is looked up by index because its LUID is left at zero. IfIndex is 0 for an
            // adapter without IPv4, and then the IPv6 index is used.
            counters.InterfaceIndex = adapter->IfIndex ? adapter->IfIndex : adapter->Ipv6IfIndex;
            const DWORD status = GetIfEntry2(&counters);
            if (status != NO_ERROR)
                throw NetworkInformationError(SystemMessage(status));
            row.Received = std::int64_t(counters.InOctets);
            row.Sent = std::int64_t(counters.OutOctets);
        }
        if (withAddresses) {
            row.HasGateway = adapter->FirstGatewayAddress != nullptr;
            for (auto* address = adapter->FirstUnicastAddress; address; address = address->Next) {
                // The table was requested for both address families, so the IPv6 entries are
                // dropped before the cast below.
                if (address->Address.lpSockaddr->sa_family != AF_INET)
                    continue;
                const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address->Address.lpSockaddr);
                // Converted to host order, so the first part of the address is in the top byte:
                // 0xC0 there prints as 192.
                const std::uint32_t value = ntohl(ipv4->sin_addr.s_addr);
                row.Ipv4Addresses.push_back(QStringLiteral("%1.%2.%3.%4")
                                                .arg(value >> 24)
                                                .arg((value >> 16) & 0xFF)
                                                .arg((value >> 8) & 0xFF)
                                                .arg(value & 0xFF));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::unique_ptr<SystemCounters> SystemCounters::Create()
{
    // A new object has no samples yet, so its first engine, processor and disk reads carry no
    // rates.
    return std::make_unique<WindowsSystemCounters>();
}

std::vector<NetworkAdapterRow> NetworkAdapters::List()
{
    // HasGateway and Ipv4Addresses are not filled in here and keep their defaults;
    // ListWithAddresses is the call that sets them.
    return ReadAdapters(false);
}

std::vector<NetworkAdapterRow> NetworkAdapters::ListWithAddresses()
{
    return ReadAdapters(true);
}

} // namespace VorleQuib
