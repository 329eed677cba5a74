/*
 * Carries out the window's actions: the startup check, the search by code, the information box,
 * the town finder and the award page, with Form1Controls doing what the user sees. FormCreate must
 * come first, as it reads from the library the last region ID and the version text that the later
 * actions use. A code typed or found by town goes through Button2Click, which reads it from the
 * field. The two menu commands run one at a time.
 */
#include "Form1Behaviour.h"

#include "Cp1250.h"
#include "Paths.h"
#include "PostalSearch.h"
#include "ProjectInfo.h"
#include "StartupCheck.h"
#include "Texts.h"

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
    return text;
}

std::string ErrorReportText(std::string_view errorText) {
    // The cast matters where char is signed: the last byte of a Polish letter would be negative
    // and fail the test. "Brak pliku" gains a full stop; "Brak pliku.", a text ending in "!" and
    // an empty one stay as they are.
    std::string text(errorText);
    // In UTF-8 a character above U+007F ends in a byte above '.', as it sorts.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

Form1Behaviour::Form1Behaviour(Form1Controls& controls, std::filesystem::path libraryPath)
    : controls_(controls), libraryPath_(std::move(libraryPath)) {}

void Form1Behaviour::ClearResults() {
    for (ControlId label :
         {ControlId::Label1, ControlId::Label3, ControlId::Label2, ControlId::Label4})
        controls_.setCaption(label, {});
    controls_.clearList();
}

void Form1Behaviour::FormCreate() {
    ClearResults();
    // For the Ok and Foreign statuses the check must supply a header, since it is dereferenced
    // after the switch without a test.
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
    // Kept in UTF-8 for Button3Click as well as for the label.
    libraryVersion_ = Cp1250ToUtf8(check.header->versionText);
    controls_.setCaption(ControlId::Label11, libraryVersion_);
    lastRegionID_ = check.header->lastRegionId;
}

void Form1Behaviour::ShowResult(const TLookupResult& result) {
    controls_.setCaption(ControlId::Label1, Cp1250ToUtf8(result.zortDesignator));
    controls_.setCaption(ControlId::Label3, Cp1250ToUtf8(result.polskaDesignator));
    controls_.setCaption(ControlId::Label4, Cp1250ToUtf8(result.provinceName));
    controls_.setCaption(ControlId::Label2, Cp1250ToUtf8(result.countyName));
    // The rows are added to those already in the list, so the caller clears the results first.
    for (const auto& locality : result.localities)
        controls_.addToList(Cp1250ToUtf8(locality));
}

void Form1Behaviour::Button2Click() {
    // Clearing before the search means that an empty code, an error or a code not found leaves no
    // earlier result on show.
    ClearResults();
    const TLookupResult result =
        SearchPostalCode(controls_.fieldText(), lastRegionID_, libraryPath_);
    // An empty code returns at once and leaves the focus alone; the other outcomes go on to the
    // focus moves below. For lsNoRegion there is no message, just the cleared results.
    switch (result.status) {
    case lsEmptyCode:
        controls_.messageBox(kEmptyCodeMessage, kErrorCaption, MessageIcon::Stop);
        return;
    case lsLibraryError:
        controls_.errorDialog(kLibraryErrorMessage);
        break;
    case lsNotFound:
        controls_.messageBox(kNotFoundMessage, kInformationCaption, MessageIcon::Exclamation);
        break;
    case lsNoRegion:
        break;
    case lsFound:
        ShowResult(result);
        break;
    }
    // Leaving the field runs its exit test; coming back selects the whole code.
    if (controls_.moveFocus(ControlId::Button2))
        controls_.moveFocus(ControlId::MaskEdit1);
}

void Form1Behaviour::MaskEdit1KeyPress(char16_t& key) {
    if (key == 13) {
        // Zero tells CodeFieldController::typed that the key is used up, so the model does not
        // handle Enter as well.
        key = 0;
        Button2Click();
    }
}

void Form1Behaviour::Button1Click() {
    controls_.requestTermination(0);
}

void Form1Behaviour::Click(ControlId button) {
    switch (button) {
    case ControlId::Button2:
        Button2Click();
        break;
    case ControlId::Button1:
        Button1Click();
        break;
    case ControlId::Button3:
        Button3Click();
        break;
    default:
        break;
    }
}

void Form1Behaviour::Command(WindowCommand command) {
    // A command that arrives while another is still running, for instance from within its dialog,
    // is dropped and not queued.
    if (commandRunning_)
        return;
    commandRunning_ = true;
    // The destructor lowers the flag on every way out, exceptions included; a flag left up would
    // block all later commands.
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

void Form1Behaviour::FindTownCommand() {
    if (!controls_.mayLeaveField())
        return;
    // The finder gets the search as a callback, so it can look up the towns for a text while it is
    // open. No code back means there is nothing to search for.
    const auto code = controls_.findTown(
        [this](std::string_view text) { return SearchTowns(libraryPath_, lastRegionID_, text); });
    if (!code)
        return;
    controls_.setFieldText(*code);
    Button2Click();
}

void Form1Behaviour::AwardCommand() {
    if (!controls_.mayLeaveField())
        return;
    const auto log = controls_.chooseLog();
    if (!log)
        return;
    // The work runs in a function called on the spot, so that EndWork calls endWork() before a
    // message box or the page opens below, and also when an exception is thrown.
    const auto page = [&] {
        controls_.beginWork();
        struct EndWork {
            Form1Controls& controls;
            ~EndWork() { controls.endWork(); }
        } endWork{controls_};
        const auto started = std::chrono::steady_clock::now();
        const auto reading = [&](double part) {
            // Until kQuietWork has passed the progress is reported without a value: a call after
            // 300 ms passes nothing, one after 700 ms passes the part done. The steady clock keeps
            // this right when the system time is changed.
            const bool shown = std::chrono::steady_clock::now() - started > kQuietWork;
            controls_.workProgress(shown ? std::optional(part) : std::nullopt);
        };
        return WriteAwardPage({libraryPath_, lastRegionID_, *log, controls_.pageFolder(), reading});
    }();
    if (!page) {
        controls_.messageBox(ErrorReportText(page.error().message), kAwardErrorCaption,
                             MessageIcon::Stop);
        return;
    }
    // The page is already written here, so when it cannot be opened the message gives its path.
    if (!controls_.openPage(*page))
        controls_.messageBox(std::string(kNoBrowserMessage) + TextOf(*page), kAwardErrorCaption,
                             MessageIcon::Exclamation);
}

void Form1Behaviour::Button3Click() {
    controls_.messageBox(InformationText(libraryVersion_), kInformationCaption,
                         MessageIcon::Information);
    // The focus goes back to the code field, ready for the next code.
    controls_.moveFocus(ControlId::MaskEdit1);
}

} // namespace zort
