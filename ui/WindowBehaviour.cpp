/*
 * Decides what the window does on start-up, clicks, keys and menu commands, while WindowControls
 * does the showing, asking and focus moves. FormCreate comes first: it stores lastRegionId_ and
 * libraryVersion_, which the searches, the award page and the information box read later. Enter,
 * the search button and a town picked in the find dialog all lead to SearchClick. Menu commands go
 * through Command, which lets one run at a time, and each checks that the field may be left before
 * it opens a dialog.
 */
#include "ui/WindowBehaviour.h"

#include "data/Attribution.h"
#include "data/StartupCheck.h"
#include "generated/ProjectInfo.h"
#include "lookup/PostalSearch.h"
#include "support/Paths.h"
#include "text/Cp1250.h"
#include "ui/Texts.h"

#include <chrono>

namespace zort {
namespace {

// How long a job runs before its progress is shown.
constexpr std::chrono::milliseconds kQuietWork{500};

} // namespace

std::string InformationText(std::string_view libraryVersion) {
    std::string text(kInformationIntroduction);
    text += libraryVersion;
    text += "\n\n";
    text += kInformationProgramLine;
    text += "\n\n";
    text += kInformationCorrections;
    text += kContactEmail;
    text += "\n\n";
    text += kPostalCodesAttribution;
    return text;
}

// The unsigned cast matters where char is signed: a UTF-8 byte such as 0xC5 would otherwise be
// negative and get no full stop. A text ending in '!' (33, below the 46 of '.') stays as it is,
// and so does an empty one.
std::string ErrorReportText(std::string_view errorText) {
    std::string text(errorText);
    // In UTF-8 a character above U+007F ends in a byte above '.', as it sorts.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

WindowBehaviour::WindowBehaviour(WindowControls& controls, std::filesystem::path libraryPath)
    : controls_(controls), libraryPath_(std::move(libraryPath)) {}

void WindowBehaviour::ClearResults() {
    for (ControlId label : {ControlId::ZortDesignator, ControlId::PolskaDesignator,
                            ControlId::CountyName, ControlId::ProvinceName})
        controls_.setCaption(label, {});
    controls_.clearList();
}

void WindowBehaviour::FormCreate() {
    ClearResults();
    const StartupCheckResult check = CheckDataLibrary(libraryPath_);
    switch (check.status) {
    case StartupStatus::Missing:
        controls_.messageBox(kMissingLibraryMessage, kErrorCaption, MessageIcon::None);
        controls_.requestTermination(kExitLibrary);
        return;
    case StartupStatus::CannotOpen:
        return; // silently: the last region ID and the version text stay as they are
    case StartupStatus::Foreign:
        controls_.messageBox(kForeignLibraryMessage, kErrorCaption, MessageIcon::Stop);
        controls_.requestTermination(kExitLibrary);
        break; // the header is still read, as the check always does
    case StartupStatus::Ok:
        break;
    }
    // Reached for both Ok and Foreign, so CheckDataLibrary must give a header for both. Its
    // version text is Windows-1250, while captions take UTF-8.
    libraryVersion_ = Cp1250ToUtf8(check.header->versionText);
    controls_.setCaption(ControlId::LibraryVersion, libraryVersion_);
    lastRegionId_ = check.header->lastRegionId;
}

void WindowBehaviour::ShowResult(const TLookupResult& result) {
    controls_.setCaption(ControlId::ZortDesignator, result.zortDesignator);
    controls_.setCaption(ControlId::PolskaDesignator, result.polskaDesignator);
    controls_.setCaption(ControlId::ProvinceName, result.provinceName);
    controls_.setCaption(ControlId::CountyName, result.countyName);
    for (const auto& locality : result.localities)
        controls_.addToList(locality);
}

void WindowBehaviour::SearchClick() {
    // Cleared before the lookup, so a message box does not stand over the results of an earlier
    // code.
    ClearResults();
    const TLookupResult result =
        SearchPostalCode(controls_.fieldText(), lastRegionId_, libraryPath_);
    switch (result.status) {
    case TLookupStatus::lsEmptyCode:
        controls_.messageBox(kEmptyCodeMessage, kErrorCaption, MessageIcon::Stop);
        return;
    case TLookupStatus::lsLibraryError:
        controls_.errorDialog(kLibraryErrorMessage);
        break;
    case TLookupStatus::lsNotFound:
        controls_.messageBox(kNotFoundMessage, kInformationCaption, MessageIcon::Exclamation);
        break;
    case TLookupStatus::lsNoRegion:
        break;
    case TLookupStatus::lsFound:
        ShowResult(result);
        break;
    }
    // Leaving the field runs its exit test; coming back selects the whole code.
    if (controls_.moveFocus(ControlId::SearchButton))
        controls_.moveFocus(ControlId::CodeInput);
}

void WindowBehaviour::CodeInputKeyPress(char16_t& key) {
    constexpr char16_t kEnter = u'\r'; // the character Enter types
    constexpr char16_t kSwallowed = 0; // a key the field then never sees
    if (key == kEnter) {
        key = kSwallowed;
        SearchClick();
    }
}

void WindowBehaviour::EndClick() {
    controls_.requestTermination(0);
}

void WindowBehaviour::Click(ControlId button) {
    switch (button) {
    case ControlId::SearchButton:
        SearchClick();
        break;
    case ControlId::EndButton:
        EndClick();
        break;
    case ControlId::InfoButton:
        InfoClick();
        break;
    default:
        break;
    }
}

void WindowBehaviour::Command(WindowCommand command) {
    // An open dialog may let the window go on handling events, so a command can arrive during
    // another; it is dropped, not queued.
    if (commandRunning_)
        return;
    commandRunning_ = true;
    // The destructor frees the flag on a throw as well as on return; otherwise one failed command
    // would block the later ones.
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{commandRunning_};
    switch (command) {
    case WindowCommand::FindTown:
        FindTownCommand();
        break;
    case WindowCommand::AwardFromLog:
        AwardCommand();
        break;
    }
}

void WindowBehaviour::FindTownCommand() {
    if (!controls_.mayLeaveField())
        return;
    // The callback refers to this local finder, so findTown must not keep it after returning.
    const TownFinder finder(libraryPath_, lastRegionId_);
    const auto code =
        controls_.findTown([&finder](std::string_view text) { return finder.search(text); });
    if (!code)
        return;
    // SearchClick reads the code back from the field, so the field must be set first.
    controls_.setFieldText(*code);
    SearchClick();
}

std::optional<AwardChoices> WindowBehaviour::ChooseAward() {
    AwardChoices defaults;
    if (const std::filesystem::path documents = controls_.documentsFolder(); !documents.empty())
        defaults.folder = documents / PathOf(kPagesFolderName);
    std::string failure, note;
    const SettingsValues remembered = controls_.settings().read(failure);
    AwardChoices choices = ChoicesOf(remembered, defaults, note);
    if (!failure.empty())
        note = "Nie można odczytać ustawień okna (" + failure + "): pomijam je.";
    // Each round reopens the dialog with the user's last choices, so a refused answer costs no
    // retyping. The loop ends when the dialog is cancelled or both checks pass.
    for (;;) {
        auto chosen = controls_.awardDialog(choices, note, kCallbookServices);
        if (!chosen)
            return std::nullopt;
        choices = std::move(*chosen);
        note.clear();
        if (choices.logs.empty()) {
            note = kAwardNoLogs;
            continue;
        }
        // Never elsewhere than where the user said: a folder that cannot be
        // written to is said, and the dialog asks again.
        if (const auto problem = PageFolderProblem(choices.folder)) {
            controls_.messageBox(PageFolderRefused(TextOf(choices.folder), *problem),
                                 kAwardErrorCaption, MessageIcon::Exclamation);
            continue;
        }
        // Saved only once both checks pass. The logs are left out of the settings, while the
        // returned choices keep them for this page.
        AwardChoices kept = choices;
        kept.logs.clear();
        controls_.settings().write(ValuesOf(kept));
        return choices;
    }
}

void WindowBehaviour::AwardCommand() {
    if (!controls_.mayLeaveField())
        return;
    const std::optional<AwardChoices> choices = ChooseAward();
    if (!choices)
        return;
    // A lambda, so that EndWork's destructor has run before a message box or the browser appears,
    // and runs also if WriteAwardPage throws.
    const auto page = [&] {
        controls_.beginWork();
        struct EndWork {
            WindowControls& controls;
            ~EndWork() { controls.endWork(); }
        } endWork{controls_};
        const auto started = std::chrono::steady_clock::now();
        // Up to 500 ms the callback passes no value: a call at 300 ms gives nullopt, one at 700 ms
        // the part done. The steady clock keeps this right if the system time changes.
        const auto reading = [&](double part) {
            const bool shown = std::chrono::steady_clock::now() - started > kQuietWork;
            controls_.workProgress(shown ? std::optional(part) : std::nullopt);
        };
        return WriteAwardPage(
            {libraryPath_, lastRegionId_, choices->logs, choices->folder, reading, *choices});
    }();
    if (!page) {
        controls_.messageBox(ErrorReportText(page.error().message), kAwardErrorCaption,
                             MessageIcon::Stop);
        return;
    }
    // The page is already written here, so if it cannot be opened the box gives the file's path
    // instead.
    if (!controls_.openPage(*page))
        controls_.messageBox(std::string(kNoBrowserMessage) + TextOf(*page), kAwardErrorCaption,
                             MessageIcon::Exclamation);
}

// Shows the version text as FormCreate left it, then puts the focus back in the code field.
void WindowBehaviour::InfoClick() {
    controls_.messageBox(InformationText(libraryVersion_), kInformationCaption,
                         MessageIcon::Information);
    controls_.moveFocus(ControlId::CodeInput);
}

} // namespace zort
