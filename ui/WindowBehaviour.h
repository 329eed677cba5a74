#pragma once

#include "support/ExitStatus.h"
#include "ui/AwardChoices.h"
#include "ui/Design.h"
#include "ui/WindowCommands.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zort {

struct TLookupResult;

enum class MessageIcon { None, Stop, Exclamation, Information };

using design::ControlId;

// What the window's handlers ask of a window. Each window maps these onto
// its toolkit's controls and boxes; texts are UTF-8.
class WindowControls {
  public:
    virtual ~WindowControls() = default;

    // A label's caption; the label sizes itself to it, keeping its left edge.
    virtual void setCaption(ControlId label, std::string_view text) = 0;
    virtual void clearList() = 0;
    // Adds a row where the list's own order puts it.
    virtual void addToList(std::string_view text) = 0;
    // The code field's six characters, blanks as spaces.
    virtual std::string fieldText() const = 0;
    // The program's own focus change. False when the code field has the
    // focus and refuses to be left; it has then said so itself.
    virtual bool moveFocus(ControlId target) = 0;
    // A modal box with one OK button; text and caption as given.
    virtual void messageBox(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
    // The standard error dialog: caption "Error", stop icon, one OK button
    // answering Enter and Escape, centred on the screen.
    virtual void errorDialog(std::string_view text) = 0;
    // How an error that escapes a handler is reported (see ErrorReportText).
    virtual void reportError(std::string_view errorText) = 0;
    // Asks the message loop to end; the caller runs on to its end first.
    virtual void requestTermination(int exitCode) = 0;

    // For the commands beyond the face. The code field's exit test, as if
    // the focus went to another control: false when the field has the
    // focus and refuses to be left; it has then said so itself.
    virtual bool mayLeaveField() = 0;
    // Puts a whole code ("NN-NNN") into the code field, as typed.
    virtual void setFieldText(std::string_view code) = 0;
    // The find dialog, modal: the rows `search` gives for its text, as the
    // user types; the code of the row chosen, or nothing when closed.
    using TownSearcher = std::function<TownSearch(std::string_view text)>;
    virtual std::optional<std::string> findTown(const TownSearcher& search) = 0;
    // The award dialog, modal, starting from `initial` (what is
    // remembered, no log yet) with `note` shown in it (empty for none): it
    // adds logs through the system's open dialog (one or several) and
    // picks the pages' folder through its folder dialog, and offers the
    // callbook when `callbook` names the services it may ask. What was
    // chosen, or nothing when cancelled.
    virtual std::optional<AwardChoices>
    awardDialog(const AwardChoices& initial, std::string_view note, std::string_view callbook) = 0;
    // The user's documents folder; empty when the system names none.
    virtual std::filesystem::path documentsFolder() = 0;
    // Where the window's settings are kept on this system.
    virtual SettingsStore& settings() = 0;

    // A long job: from begin to end a busy cursor. Now and then in between
    // the window is drawn again (its input waits for the end), and once the
    // job has taken longer than half a second its progress (0 to 1) is shown.
    virtual void beginWork() = 0;
    virtual void workProgress(std::optional<double> shownPart) = 0;
    virtual void endWork() = 0;
    // Asks the system's browser to open the page; false when none could be.
    virtual bool openPage(const std::filesystem::path& page) = 0;
};

// All of the window's own behaviour: its handlers, the start-up check's
// outcome, and the program state they keep. A window owns one, creates
// its controls, then calls FormCreate; it calls the handlers from its
// events through Run.
class WindowBehaviour {
  public:
    WindowBehaviour(WindowControls& controls, std::filesystem::path libraryPath);

    void FormCreate();
    void SearchClick();                    // "Szukaj", and Enter in the code field
    void CodeInputKeyPress(char16_t& key); // sees each character typed in the code field
    void EndClick();                       // "Koniec"; closing the window does the same
    void InfoClick();                      // "Info"
    // A click on one of the buttons: its handler.
    void Click(ControlId button);

    // The commands beyond the face, from their keys or a menu. Neither
    // opens anything while the code field refuses to be left.
    void Command(WindowCommand command);
    // "Znajdź miejscowość…": the region chosen is looked up by its code,
    // as if typed, and the focus is back in the code field.
    void FindTownCommand();
    // "Dyplom z dziennika…": the award dialog, then the logs' page is
    // written in the folder chosen and opened in the browser; why not, in
    // a box. What the dialog chose, but the logs, is remembered.
    void AwardCommand();

    // Runs a handler; an error that escapes it is reported and the program
    // goes on waiting for input.
    template <typename Handler> void Run(Handler handler) {
        try {
            handler();
        } catch (const std::exception& error) {
            controls_.reportError(error.what());
        }
    }

    std::int32_t lastRegionId() const { return lastRegionId_; }
    // The library version text, as the hidden version label holds it.
    const std::string& libraryVersion() const { return libraryVersion_; }

  private:
    // The award dialog until it gives logs and a folder that takes pages.
    std::optional<AwardChoices> ChooseAward();
    void ClearResults();
    void ShowResult(const TLookupResult& result);

    WindowControls& controls_;
    std::filesystem::path libraryPath_;
    std::int32_t lastRegionId_ = 0; // set by the start-up check
    bool commandRunning_ = false;   // a command's dialogs may let the window's events through
    std::string libraryVersion_ = std::string(design::ControlOf(ControlId::LibraryVersion).caption);
};

// The information box's text, with the library version text filled in.
std::string InformationText(std::string_view libraryVersion);

// An error that escapes a handler, as the user sees it: its text with a
// closing full stop unless it ends in a character at or below '.'. The
// box's caption is the application title, its icon the stop sign.
std::string ErrorReportText(std::string_view errorText);

} // namespace zort
