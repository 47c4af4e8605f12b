/*
 * Runs the tray's file conversions, from a drop to the results in the tray. Present gathers the
 * paths into one request and has dropped temporary files copied in the background; Convert picks
 * the format and starts the run, or leaves that to StagingDone while copies are still being made.
 * ConvertNext then takes the files one after the other, a combined PDF is a single step, and both
 * ways end in Finish. runNumber changes at each start and each shutdown, so callbacks can compare
 * the number they were given with the present one.
 */
#include "VorleQuib.App/Features/Tray/TrayConverterService.h"

#include "VorleQuib.App/Features/Tray/TrayFileConverter.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/DropAreaSettings.h"
#include "VorleQuib.Core/Tray/FileNaming.h"
#include "VorleQuib.Core/Tray/HeldFile.h"
#include "VorleQuib.Platform/DownloadsFolder/DownloadsFolder.h"
#include "VorleQuib.Platform/SharedRead/SharedRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace VorleQuib {

namespace {

/// Tells a run's results from those of a run that was dismissed before they came.
int runNumber = 0;

} // namespace

// Never deleted, so background work that ends late still finds its owner.
TrayConverterService& TrayConverterService::Instance()
{
    static auto* service = new TrayConverterService;
    return *service;
}

QString TrayConverterService::StagingFolder()
{
    return QDir::tempPath() + "/VorleQuibConvert";
}

// A setting of blanks counts as not set. Then the system's downloads folder is used or, if it
// cannot be found, Downloads in the home folder.
QString TrayConverterService::OutputFolder(SettingsStore& settings)
{
    const auto dropArea = settings.Get<DropAreaSettings>(DropAreaSettings::Key);
    if (!dropArea.QuibVideoDownloadFolderPath.trimmed().isEmpty())
        return dropArea.QuibVideoDownloadFolderPath;
    return DownloadsFolder::Find().value_or(QDir::homePath() + "/Downloads");
}

void TrayConverterService::RaiseChanged()
{
    emit Changed();
    if (FeatureRegistry::IsInitialized())
        FeatureRegistry::RefreshLayout();
}

// Stages only a real file in the temp folder; nullopt means that the given path is used as it is.
// Files already in the staging folder are left out, since they are copies themselves.
std::optional<TrayConverterService::Staged> TrayConverterService::Stage(const QString& path) const
{
    const QString staging = StagingFolder();
    if (!FileNaming::IsInside(path, QDir::tempPath()) || FileNaming::IsInside(path, staging) ||
        !QFileInfo(path).isFile())
        return std::nullopt;
    // Each copy gets a folder of its own named by a new GUID, so two dropped files called a.png
    // both keep their name without one overwriting the other.
    const QString copy = staging + "/" + NewGuid().toString(QUuid::Id128) + "/" + QFileInfo(path).fileName();
    // Opened as the tray opens them, so that the dropping program can still delete its file on every system.
    return Staged{path, copy, SharedRead::Open(path)};
}

void TrayConverterService::Present(const QStringList& paths)
{
    // A drop during a run is ignored: the run walks the request by index, and Finish cleans the
    // staging folder without looking for copies being made.
    if (progress_)
        return;
    QStringList files = request_ ? request_->InputPaths() : QStringList();
    std::vector<Staged> copies;
    for (const QString& path : paths) {
        // Opened now and copied on the pool: the dropping program may delete it as soon as the drop returns.
        auto staged = Stage(path);
        const QString file = staged ? staged->Copy : path;
        if (staged)
            copies.push_back(std::move(*staged));
        // Later drops add to the request on show, and a known path is not added again: with a.png
        // there, dropping a.png and b.png gives a.png and b.png.
        const bool known = std::any_of(files.begin(), files.end(),
                                       [&](const QString& other) { return FileNaming::SamePath(other, file); });
        if (!known)
            files << file;
    }
    TrayConversionRequest request(files);
    if (!request.InputPaths().isEmpty()) {
        request_ = std::move(request);
        note_.reset();
    } else if (!request_) {
        note_ = TrayConverterNote{Strings::Get("ConvertCant"), Strings::Get("ConvertNoneSupported")};
    }
    if (!copies.empty())
        CopyStaged(std::move(copies));
    RaiseChanged();
}

void TrayConverterService::CopyStaged(std::vector<Staged> copies)
{
    // Counts batches, not files. The number taken here lets StagingDone see that the drop was
    // dismissed meanwhile.
    ++staging_;
    const int number = runNumber;
    RunInBackground(
        *this,
        [copies = std::move(copies)](std::stop_token) mutable {
            // What could not be copied is converted where it is, as long as it is there.
            std::vector<std::pair<QString, QString>> uncopied;
            for (Staged& staged : copies) {
                try {
                    if (!QDir().mkpath(QFileInfo(staged.Copy).path()))
                        throw FileError(QFileInfo(staged.Copy).path() + ": cannot create the folder");
                    if (!staged.Source)
                        throw FileError(staged.Given + ": cannot be opened");
                    HeldFile::Copy(*staged.Source, staged.Given, staged.Copy);
                } catch (const FileError& error) {
                    Log::Info("converter: cannot stage {0}: {1}", QFileInfo(staged.Given).fileName(),
                              QString::fromUtf8(error.what()));
                    uncopied.emplace_back(staged.Copy, staged.Given);
                }
                // Closed on the thread that copied.
                staged.Source.reset();
            }
            return uncopied;
        },
        [this, number](const std::vector<std::pair<QString, QString>>& uncopied) {
            StagingDone(number, uncopied);
        },
        [this, number](const std::exception&) { StagingDone(number, {}); });
}

// Has to run for each batch, also when the copying failed as a whole, or staging_ would not fall
// back to zero and a waiting run would not start.
void TrayConverterService::StagingDone(int number, const std::vector<std::pair<QString, QString>>& uncopied)
{
    --staging_;
    // The original takes its copy's place in the list, so the order of the files is kept. A
    // dismissed batch replaces nothing, because the request may by now come from another drop.
    if (number == runNumber && request_ && !uncopied.empty()) {
        QStringList files = request_->InputPaths();
        for (const auto& [copy, given] : uncopied)
            if (const qsizetype at = files.indexOf(copy); at >= 0)
                files.replace(at, given);
        request_ = TrayConversionRequest(files);
    }
    if (staging_)
        return;
    // A run waits for every copy, those of a dismissed drop too; what those wrote goes with nothing to convert.
    if (progress_ && !run_)
        Start();
    else if (!request_)
        CleanStaging();
    if (number == runNumber)
        RaiseChanged();
}

void TrayConverterService::Convert(TrayConversionFormat format, SettingsStore& settings)
{
    // progress_ is set before the run starts, so a second tap is ignored even while the first
    // still waits for copies.
    if (!request_ || progress_)
        return;
    format_ = format;
    outputFolder_ = OutputFolder(settings);
    const bool combined = request_->CombinesIntoOnePdf(format);
    // A combined PDF counts as one step: five images give a total of 1, five separate files a
    // total of 5.
    progress_ = TrayConversionProgress{format, 0, combined ? 1 : int(request_->InputPaths().size())};
    RaiseChanged();
    // A run waits for the copies of dropped temporary files.
    if (!staging_)
        Start();
}

void TrayConverterService::Start()
{
    const bool combined = request_->CombinesIntoOnePdf(format_);
    run_.emplace();
    ++runNumber;
    produced_.clear();
    failures_.clear();
    // mkpath also succeeds when the folder is already there. If it fails, the run ends at once
    // with the folder as its one failure, which Finish turns into the note.
    if (!QDir().mkpath(outputFolder_)) {
        failures_.push_back({FileNaming::LastSegment(outputFolder_),
                             Strings::Format("FolderCannotBeMade", QDir::toNativeSeparators(outputFolder_))});
        Finish();
        return;
    }
    if (!combined) {
        ConvertNext(0);
        return;
    }
    const QStringList images = request_->InputPaths();
    const QString folder = outputFolder_;
    const QString name = Strings::Get("ConvertCombinedImages");
    // The work gets the token by copy, so it can still see the stop request after Shutdown has
    // reset run_.
    const std::stop_token stop = run_->get_token();
    const int number = runNumber;
    RunInBackground(
        *this, [=] { return TrayFileConverter::CombineImagesIntoPdf(images, folder, name, stop); },
        [this, number](const QString& path) {
            if (number != runNumber || !run_ || run_->stop_requested())
                return;
            produced_ << path;
            Finish();
        },
        [this, number, name](const std::exception& error) {
            if (number != runNumber || !run_ || run_->stop_requested())
                return;
            failures_.push_back({name, QString::fromUtf8(error.what())});
            Finish();
        });
}

void TrayConverterService::ConvertNext(size_t index)
{
    const QStringList& files = request_->InputPaths();
    if (index >= size_t(files.size())) {
        Finish();
        return;
    }
    // Copied out of the request, which a dismissal can reset while the pool still works on the
    // file.
    const QString source = files[qsizetype(index)];
    const auto kind = TrayConversion::KindOf(source).value_or(TrayConversionKind::Document);
    const TrayConversionFormat format = format_;
    const QString folder = outputFolder_;
    const std::stop_token stop = run_->get_token();
    const int number = runNumber;
    // Returns false once the run is over, which ends the chain. A failed file counts as completed
    // too: if the second of three fails, Completed still becomes 2 and the third follows.
    const auto step = [this, number, index] {
        if (number != runNumber || !run_ || run_->stop_requested())
            return false;
        progress_->Completed = int(index) + 1;
        RaiseChanged();
        return true;
    };
    RunInBackground(
        *this, [=] { return TrayFileConverter::Convert(source, kind, format, folder, stop); },
        [this, step, index](const QString& path) {
            produced_ << path;
            if (step())
                ConvertNext(index + 1);
        },
        [this, step, index, source](const std::exception& error) {
            // A cancelled conversion is not reported as a failure.
            if (!dynamic_cast<const ConversionCancelled*>(&error))
                failures_.push_back({QFileInfo(source).fileName(), QString::fromUtf8(error.what())});
            if (step())
                ConvertNext(index + 1);
        });
}

void TrayConverterService::Finish()
{
    run_.reset();
    if (!produced_.isEmpty())
        TrayService::Store().AddInBackground(produced_);
    const QString label = TrayConversion::Label(format_);
    for (const Failure& failure : failures_)
        Log::Info("converter: {0} to {1} failed: {2}", failure.Name, label, failure.Message);
    Log::Info("converter: {0} file(s) converted to {1} in {2}, {3} failed", produced_.size(), label,
              outputFolder_, failures_.size());
    request_.reset();
    progress_.reset();
    // One file made is enough to go without a note; failures beside it are only logged. With none
    // made, the note gives a single failure with its name, or the first message alone when there
    // are several.
    if (!produced_.isEmpty()) {
        note_.reset();
    } else {
        QString message = Strings::Get("ConvertFailedGeneric");
        if (failures_.size() == 1)
            message = failures_[0].Name + ": " + failures_[0].Message;
        else if (failures_.size() > 1)
            message = failures_[0].Message;
        note_ = TrayConverterNote{Strings::Format("ConvertFailed", label), message};
    }
    CleanStaging();
    RaiseChanged();
}

void TrayConverterService::Dismiss()
{
    Shutdown();
    RaiseChanged();
}

// Drops the request, the run and the note without announcing it; Dismiss adds the announcement.
void TrayConverterService::Shutdown()
{
    if (run_)
        run_->request_stop();
    run_.reset();
    ++runNumber;
    request_.reset();
    progress_.reset();
    note_.reset();
    // Copies still being made write into the folder: it is cleaned once they have ended (StagingDone). Moved
    // aside under a copy, it kept the copy's half-written file where an open file cannot be deleted.
    if (!staging_)
        CleanStaging();
}

void TrayConverterService::CleanStaging()
{
    const QString folder = StagingFolder();
    if (!QFileInfo::exists(folder))
        return;
    // Copies of dropped videos can be large: the folder is moved aside at once and deleted on the pool, so
    // that the next run stages into a fresh one meanwhile.
    const QString aside = folder + '-' + NewGuid().toString(QUuid::Id128);
    // The move can fail, for instance on Windows while a file inside is open; the folder is then
    // deleted in place, on the calling thread.
    if (!QDir().rename(folder, aside)) {
        QDir(folder).removeRecursively();
        return;
    }
    RunInBackground(
        Instance(), [aside] { QDir(aside).removeRecursively(); }, [] {});
}

} // namespace VorleQuib
