#pragma once

#include "ui/WindowBehaviour.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <filesystem>

class QAction;
class QGroupBox;
class QLabel;
class QProgressDialog;
class QPushButton;

namespace zort {

class FieldExitGuard;
class Platform;
class PostalCodeEdit;
class SortedListBox;

// The program's window in Qt: the designed controls, with the window's
// behaviour (WindowBehaviour) behind their events.
class TForm1 : public QWidget, private WindowControls {
    Q_OBJECT

  public:
    // `libraryPath` is the data library beside the executable. Creating the
    // window runs FormCreate, which may already ask the program to end.
    TForm1(Platform& platform, std::filesystem::path libraryPath, QWidget* parent = nullptr);

    void FormCreate() { behaviour_.FormCreate(); }
    void SearchClick() { behaviour_.SearchClick(); }
    void CodeInputKeyPress(QChar& key);
    void EndClick() { behaviour_.EndClick(); }
    void InfoClick() { behaviour_.InfoClick(); }

    std::int32_t lastRegionId() const { return behaviour_.lastRegionId(); }

    // The controls, in the order the window creates them, named for what
    // they are for (the design table keeps the form's own names).
    QLabel* CodeCaption;
    QLabel* LocalitiesCaption;
    QLabel* ZortDesignator;
    QLabel* PolskaDesignator;
    QLabel* PolskaCaption;
    QLabel* ZortCaption;
    QLabel* LibraryVersion; // never visible: holds the library version text
    SortedListBox* Localities;
    QPushButton* SearchButton;
    QGroupBox* CountyGroup;
    QLabel* CountyName;
    QGroupBox* ProvinceGroup;
    QLabel* ProvinceName;
    PostalCodeEdit* CodeInput;
    QPushButton* EndButton;
    QPushButton* InfoButton;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void CreateControls();
    // The commands beyond the face, by their keys anywhere in the window
    // and in the menu of a right click on its face.
    void CreateCommands();
    // The window's face from the theme, and each text in its designed
    // colour where that reads on it, else in the theme's of its role.
    void ApplyThemeColours();
    // Moves the window onto its screen where the designed place would put
    // part of it off the screen.
    void KeepOnScreen();
    QWidget* CreateControl(const design::Control& control);
    QWidget* widget(ControlId id) const { return widgets_[static_cast<std::size_t>(id)]; }
    template <typename Handler> void Run(Handler handler) { behaviour_.Run(handler); }

    // What the behaviour asks of the window.
    void setCaption(ControlId label, std::string_view text) override;
    void clearList() override;
    void addToList(std::string_view text) override;
    std::string fieldText() const override;
    bool moveFocus(ControlId target) override;
    void messageBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void errorDialog(std::string_view text) override;
    void reportError(std::string_view errorText) override;
    void requestTermination(int exitCode) override;
    bool mayLeaveField() override;
    void setFieldText(std::string_view code) override;
    std::optional<std::string> findTown(const TownSearcher& search) override;
    std::optional<AwardChoices> awardDialog(const AwardChoices& initial, std::string_view note,
                                            std::string_view callbook) override;
    std::filesystem::path documentsFolder() override;
    SettingsStore& settings() override;
    void beginWork() override;
    void workProgress(std::optional<double> shownPart) override;
    void endWork() override;
    bool openPage(const std::filesystem::path& page) override;

    Platform& platform_;
    WindowBehaviour behaviour_;
    std::array<QWidget*, design::kControls.size()> widgets_{};
    FieldExitGuard* focus_ = nullptr;
    QElapsedTimer placing_;     // since the window was first shown
    QTimer* framing_ = nullptr; // looks again while the window manager frames it
    QRect lastFrame_;           // the frame as last looked at
    QElapsedTimer settled_;     // since the frame last changed
    QList<QAction*> commands_;
    QPointer<QProgressDialog> progress_;
    SettingsFile settings_{SettingsFile::DefaultPath()};
    // The frame is kept on the screen until the window manager has framed
    // the window and the frame has stayed as it is this long; a busy machine
    // frames later, so no fixed time ends it before then, only the cap (a
    // session without a window manager never frames it).
    static constexpr qint64 kFramingMilliseconds = 2000;
    static constexpr qint64 kFramingCapMilliseconds = 60000;
    static constexpr int kFramingCheckMilliseconds = 100;
    bool framingSettled();
};

// The application's name, version, desktop entry and icon, that the
// window's close (not the last window closing) ends the program, and Qt's
// own texts in Polish where the system's language is.
void SetUpApplication();

// Installs Qt's translation of its own texts (menus, buttons of standard
// boxes) for `locale`; false when there is none to install.
bool LoadQtTranslation(const QLocale& locale);

// Where the program looks for its data library: the executable's directory.
std::filesystem::path LibraryBesideExecutable();

} // namespace zort
