/*
 * Compares each listing of the folder with the state kept from the one before, to tell which
 * downloads began, go on or vanished, and which files they became. The first listing only sets the
 * baseline. Each later one builds the new list, matches vanished partials to files, measures the
 * speed and only then replaces the stored state, because all those steps still read the old one.
 * Totals and time left are worked out on request from that state.
 */
#include "VorleQuib.Core/Downloads/DownloadsTracker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace VorleQuib {
namespace {

/// A finished file counts for a download only when it was written after the download began, give or take the
/// file system's coarse times.
constexpr double TimeSlack = 2.0;

bool SameTime(double a, double b)
{
    // NaN is unequal even to itself, so without the second test a download with such a start would
    // differ from its own copy.
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool IsUnconfirmed(const QString& id)
{
    return id.size() >= 12 && id.startsWith(QLatin1String("Unconfirmed "), Qt::CaseInsensitive);
}

// Downloads first counted in the same listing share one start time; the name then keeps their
// order steady.
bool EarlierStart(const ActiveDownload& a, const ActiveDownload& b)
{
    if (a.StartedAt != b.StartedAt)
        return a.StartedAt < b.StartedAt;
    return a.Id < b.Id;
}

} // namespace

const std::vector<QString>& PartialDownloadName::Extensions()
{
    static const std::vector<QString> extensions = {".crdownload", ".part", ".opdownload", ".partial",
                                                    ".download"};
    return extensions;
}

bool PartialDownloadName::IsPartial(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    // Only the last extension counts: "a.pdf.part" is partial, "a.part.pdf" is not.
    const QStringView extension = QStringView(fileName).mid(dot);
    return std::any_of(Extensions().begin(), Extensions().end(), [&](const QString& known) {
        return extension.compare(known, Qt::CaseInsensitive) == 0;
    });
}

QString ActiveDownload::DestinationName() const
{
    const qsizetype dot = Id.lastIndexOf(u'.');
    return dot < 0 ? Id : Id.left(dot);
}

std::optional<double> ActiveDownload::Fraction() const
{
    // An expected size of zero counts as unknown, which also keeps the division below from
    // dividing by zero.
    if (!TotalBytes || *TotalBytes <= 0)
        return std::nullopt;
    return std::clamp(double(Bytes) / double(*TotalBytes), 0.0, 1.0);
}

bool ActiveDownload::operator==(const ActiveDownload& other) const
{
    return Id == other.Id && Bytes == other.Bytes && TotalBytes == other.TotalBytes &&
           SameTime(StartedAt, other.StartedAt);
}

DownloadsUpdate DownloadsTracker::Apply(const DownloadsListing& listing, double now)
{
    std::set<QString, FileNameLess> names;
    for (const auto& [name, file] : listing.Files)
        names.insert(name);

    // With nothing to compare against, the partials found are held back with their sizes, the
    // files count as known, and no change is reported.
    if (!primed_) {
        primed_ = true;
        for (const auto& [name, partial] : listing.Partials)
            baseline_[name] = partial.Bytes;
        knownFiles_ = std::move(names);
        return {};
    }

    // A held-back partial is released once it grows or disappears. One found at 500 bytes stays
    // hidden at 500 and becomes a download at 501, within this same call, since the loop over the
    // partials comes later. After a disappearance the same name counts as new.
    for (auto entry = baseline_.begin(); entry != baseline_.end();) {
        const auto partial = listing.Partials.find(entry->first);
        if (partial == listing.Partials.end() || partial->second.Bytes > entry->second)
            entry = baseline_.erase(entry);
        else
            ++entry;
    }

    // These pointers, like those in vanished and the records, point into downloads_, which must
    // stay unchanged until the update is filled.
    std::map<QString, const ActiveDownload*, FileNameLess> current;
    for (const auto& download : downloads_)
        current[download.Id] = &download;
    std::vector<ActiveDownload> next;
    bool anyNewNow = false;
    for (const auto& [name, partial] : listing.Partials) {
        if (baseline_.contains(name))
            continue;
        const auto known = current.find(name);
        // A known download keeps its first start time, which the file times are later checked
        // against.
        const double startedAt = known != current.end() ? known->second->StartedAt : now;
        anyNewNow = anyNewNow || known == current.end();
        next.push_back({name, partial.Bytes, partial.TotalBytes, startedAt});
    }
    std::sort(next.begin(), next.end(), EarlierStart);

    std::vector<const ActiveDownload*> vanished;
    for (const auto& download : downloads_) {
        if (!listing.Partials.contains(download.Id))
            vanished.push_back(&download);
    }
    std::stable_sort(vanished.begin(), vanished.end(),
                     [](const auto* a, const auto* b) { return a->StartedAt < b->StartedAt; });

    // Exact names are matched before any partial that did not know its name takes the newest file, and no file
    // is counted for two downloads.
    struct Record {
        const ActiveDownload* Download;
        QString Name;
        std::int64_t Length;
    };
    std::vector<Record> records;
    std::set<QString, FileNameLess> claimed;
    std::vector<const ActiveDownload*> unmatched;
    for (const auto* download : vanished) {
        const auto file = listing.Files.find(download->DestinationName());
        // The time test keeps an older file of the same name from passing as the result of a
        // cancelled download. For a start at 100, a file written at 98 is accepted and one at 97
        // is not.
        if (file != listing.Files.end() && !claimed.contains(file->first) &&
            file->second.Time >= download->StartedAt - TimeSlack) {
            claimed.insert(file->first);
            records.push_back({download, file->first, file->second.Length});
        } else {
            // Unless a file is found for it below, such a download ends without being counted as
            // finished.
            unmatched.push_back(download);
        }
    }
    for (const auto* download : unmatched) {
        // A partial that is new in this very listing means the browser only renamed its partial file.
        if (!IsUnconfirmed(download->Id) || anyNewNow)
            continue;
        const std::pair<const QString, DownloadsListing::File>* newest = nullptr;
        for (const auto& entry : listing.Files) {
            // Only files that the previous listing did not have can be the result.
            if (knownFiles_.contains(entry.first) || claimed.contains(entry.first) ||
                entry.second.Time < download->StartedAt - TimeSlack)
                continue;
            if (!newest || entry.second.Time > newest->second.Time)
                newest = &entry;
        }
        if (newest) {
            claimed.insert(newest->first);
            records.push_back({download, newest->first, newest->second.Length});
        }
    }

    // Has to run before downloads_ is replaced, because it compares the old set of downloads with
    // the new one.
    MeasureSpeed(next, now);

    const bool hadDownloads = !downloads_.empty();
    DownloadsUpdate update;
    update.Started = !next.empty() && !hadDownloads;
    update.Ended = next.empty() && hadDownloads;
    update.FinishedCount = int(records.size());
    const Record* latest = nullptr;
    for (const auto& record : records) {
        // On equal starts the earlier record stays, so an exact match wins over a guessed one.
        if (!latest || record.Download->StartedAt > latest->Download->StartedAt)
            latest = &record;
    }
    if (latest)
        update.Finished = DownloadsUpdate::FinishedFile{latest->Name, latest->Length};

    downloads_ = std::move(next);
    knownFiles_ = std::move(names);
    // The next download then starts without a speed left over from this one.
    if (downloads_.empty()) {
        lastSample_.reset();
        bytesPerSecond_.reset();
    }
    return update;
}

// Takes the speed of all downloads together from the growth of their summed bytes since the last
// sample, and smooths it.
void DownloadsTracker::MeasureSpeed(const std::vector<ActiveDownload>& next, double now)
{
    const std::int64_t total = std::accumulate(next.begin(), next.end(), std::int64_t(0),
                                               [](std::int64_t sum, const auto& d) { return sum + d.Bytes; });
    std::set<QString, FileNameLess> before;
    std::set<QString, FileNameLess> after;
    for (const auto& download : downloads_)
        before.insert(download.Id);
    for (const auto& download : next)
        after.insert(download.Id);
    // Both sets are sorted by the same case-blind order, so comparing them pairwise is enough.
    const auto equal = [](const auto& a, const auto& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return QString::compare(x, y, Qt::CaseInsensitive) == 0;
               });
    };
    // When a download joins or leaves, the sum jumps without any matching transfer. Then only a
    // new sample is taken and the last speed stays.
    if (lastSample_ && equal(before, after)) {
        const double elapsed = now - lastSample_->Time;
        // The old sample is kept here, so frequent calls add up until half a second has passed.
        if (elapsed < 0.5)
            return;
        // A shrinking sum gives no rate, but the sample below is still renewed and measuring goes
        // on from the lower value.
        if (total >= lastSample_->Bytes) {
            double rate = double(total - lastSample_->Bytes) / elapsed;
            // Moves four tenths of the way to the new rate: from 1000 with a measured 2000 it
            // becomes 1400.
            if (bytesPerSecond_)
                rate = *bytesPerSecond_ + 0.4 * (rate - *bytesPerSecond_);
            // Below one byte a second the speed counts as unknown, so SecondsLeft gives nothing,
            // and the next rate is taken unsmoothed.
            bytesPerSecond_ = rate >= 1 ? std::optional(rate) : std::nullopt;
        }
    }
    if (next.empty())
        lastSample_.reset();
    else
        lastSample_ = Sample{total, now};
}

// Clearing primed_ makes the next listing a baseline again, so partials present then are held back
// until they grow.
bool DownloadsTracker::Reset()
{
    const bool had = !downloads_.empty();
    downloads_.clear();
    baseline_.clear();
    knownFiles_.clear();
    primed_ = false;
    lastSample_.reset();
    bytesPerSecond_.reset();
    return had;
}

std::int64_t DownloadsTracker::BytesSoFar() const
{
    std::int64_t total = 0;
    for (const auto& download : downloads_)
        total += download.Bytes;
    return total;
}

std::optional<std::int64_t> DownloadsTracker::TotalBytes() const
{
    if (downloads_.empty())
        return std::nullopt;
    std::int64_t total = 0;
    for (const auto& download : downloads_) {
        // One unknown size makes the whole sum unknown, and with it the fraction and the time
        // left.
        if (!download.TotalBytes)
            return std::nullopt;
        total += *download.TotalBytes;
    }
    return total;
}

std::optional<double> DownloadsTracker::Fraction() const
{
    const auto total = TotalBytes();
    if (!total || *total <= 0)
        return std::nullopt;
    return std::min(1.0, double(BytesSoFar()) / double(*total));
}

std::optional<double> DownloadsTracker::SecondsLeft() const
{
    const auto total = TotalBytes();
    if (!bytesPerSecond_ || *bytesPerSecond_ <= 0 || !total)
        return std::nullopt;
    // With 10000 bytes expected, 4000 received and 1500 a second, 4 seconds are left. More bytes
    // than expected give 0, not a negative time.
    return std::max(0.0, double(*total - BytesSoFar()) / *bytesPerSecond_);
}

} // namespace VorleQuib
