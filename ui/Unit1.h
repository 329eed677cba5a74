#pragma once

#include <QWidget>

#include <cstdint>
#include <filesystem>

class QGroupBox;
class QLabel;
class QPushButton;

namespace zort {

class FieldExitGuard;
class Platform;
class PostalCodeEdit;
class SortedListBox;
struct TLookupResult;

// The program's exit status when the start-up check ends it (the library
// is missing or not its own), as zort-cli's for the same.
inline constexpr int kExitLibraryRefused = 3;

// The program's one window. Its handlers hold all of the program's own
// behaviour; the controls carry their designed names.
class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // `libraryPath` is the data library beside the executable. Creating the
    // window runs FormCreate, which may already ask the program to end.
    TForm1(Platform& platform, std::filesystem::path libraryPath, QWidget* parent = nullptr);

    void FormCreate();
    void Button2Click();                // "Szukaj", and Enter in the code field
    void MaskEdit1KeyPress(QChar& key); // sees each character typed in the code field
    void Button1Click();                // "Koniec"
    void Button3Click();                // "Info"

    std::int32_t lastRegionID() const { return lastRegionID_; }

    // The controls, in the order the window creates them.
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label1; // ZORT designator
    QLabel* Label3; // POLSKA designator
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label11; // never visible: holds the library version text
    SortedListBox* ListBox1;
    QPushButton* Button2;
    QGroupBox* GroupBox1;
    QLabel* Label2; // county
    QGroupBox* GroupBox2;
    QLabel* Label4; // province
    PostalCodeEdit* MaskEdit1;
    QPushButton* Button1;
    QPushButton* Button3;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    void ClearResults();
    void ShowResult(const TLookupResult& result);
    // Runs a handler; an error that escapes it is reported and the program goes on.
    template <typename Handler> void Run(Handler handler);

    Platform& platform_;
    std::filesystem::path libraryPath_;
    std::int32_t lastRegionID_ = 0; // set by the start-up check
    FieldExitGuard* focus_ = nullptr;
};

// The application's name, version, desktop entry and icon, and that the
// window's close (not the last window closing) ends the program.
void SetUpApplication();

// Where the program looks for its data library: the executable's directory.
std::filesystem::path LibraryBesideExecutable();

// The information box's text, with the library version text filled in.
QString InformationText(const QString& libraryVersion);

} // namespace zort
