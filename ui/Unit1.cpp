/*
 * Builds the main window and runs its handlers. The constructor creates the controls and then runs
 * FormCreate, which checks the data library and keeps its version text in Label11 and its last
 * region ID in lastRegionID_. A search clears the old results, looks up the code with that ID, and
 * either shows a box or fills the labels and the list. Button clicks and the code field's key
 * handler go through Run, which reports exceptions. Boxes and the program's end are asked of
 * platform_, while focus changes go through focus_, which applies the code field's exit test.
 */
#include "Unit1.h"

#include "Cp1250.h"
#include "Platform.h"
#include "PostalCodeEdit.h"
#include "PostalSearch.h"
#include "ProjectInfo.h"
#include "SortedListBox.h"
#include "StartupCheck.h"
#include "Texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <exception>

namespace zort {
namespace {

// The designed face; where it is missing the nearest sans face stands in.
const QStringList kSansFaces = {QStringLiteral("MS Sans Serif"),
                                QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
constexpr int kDefaultFontPixels = 11;

// Sizes are in pixels because the controls have fixed pixel geometry; point sizes would vary with
// the screen's resolution and could outgrow it.
QFont SansFont(int pixels, bool bold = false) {
    QFont font;
    font.setFamilies(kSansFaces);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Library texts are in code page 1250 and must pass through here before display. The length is
// given, so fromUtf16 does not search for a terminating zero.
QString FromLibrary(const std::string& cp1250) {
    const std::u16string text = Cp1250ToUtf16(cp1250);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Labels size themselves to their text and keep their left edge. Texts are
// shown as they are: no markup, no mnemonics.
void SetCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

// Only left and top last: SetCaption resizes the label to its caption, replacing width and height.
// A font set afterwards counts from the next SetCaption on.
QLabel* MakeLabel(QWidget* parent, int left, int top, int width, int height,
                  const QString& caption) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(left, top, width, height);
    SetCaption(label, caption);
    return label;
}

// palette() yields a copy, so the change takes effect only when set back. WindowText is the role a
// QLabel draws its text in.
void Colour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Neither default nor cancel, yet Enter on a focused button clicks it, as Space does.
class Button : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    // MakeButton turns auto-default off, and QPushButton's own handling of Enter depends on it, so
    // Enter is handled here. Other keys, Space included, go to the base class.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            event->modifiers() == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

QPushButton* MakeButton(QWidget* parent, int left, int top, int width, int height,
                        const QString& caption) {
    auto* button = new Button(caption, parent);
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

void SetUpApplication() {
    QApplication::setApplicationName(QStringLiteral("zort"));
    QApplication::setApplicationVersion(FromUtf8(kProjectVersion));
    QApplication::setDesktopFileName(QStringLiteral("pl.zort.Zort"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zort/zort.png")));
    QApplication::setQuitOnLastWindowClosed(false); // the window's close asks for the end itself
}

// Needs the application object to exist, since applicationDirPath() relies on it. The current
// directory plays no part.
std::filesystem::path LibraryBesideExecutable() {
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
           kLibraryFileName;
}

// The introduction ends in "ZORT.DLL - ", so the version must follow directly, without a line
// break.
QString InformationText(const QString& libraryVersion) {
    return FromUtf8(kInformationIntroduction) + libraryVersion + u'\n' + u'\n' +
           FromUtf8(kInformationProgramLine) + u'\n' + u'\n' + FromUtf8(kInformationCorrections) +
           FromUtf8(kContactEmail);
}

// The order matters: FormCreate writes to labels and a list that CreateControls makes. A box about
// the library therefore appears while the window is still being constructed, and an exception from
// FormCreate is reported without stopping the construction.
TForm1::TForm1(Platform& platform, std::filesystem::path libraryPath, QWidget* parent)
    : QWidget(parent), platform_(platform), libraryPath_(std::move(libraryPath)) {
    CreateControls();
    Run([this] { FormCreate(); });
}

void TForm1::CreateControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(FromUtf8(kApplicationTitle));
    // Designed at 449 x 250 outside; the client area is what a classic
    // frame (4-pixel borders, 19-pixel caption) leaves of that.
    move(215, 174);
    resize(441, 223);
    setFont(SansFont(kDefaultFontPixels));
    QPalette palette = this->palette();
    // The window's background takes the button colour, and setAutoFillBackground makes Qt paint
    // it.
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);

    Label5 = MakeLabel(this, 24, 32, 70, 13, QStringLiteral("Kod pocztowy:"));
    Label6 = MakeLabel(this, 216, 64, 119, 13, QStringLiteral("Ważniejsze miejscowości"));
    // The numbers do not follow the layout: Label1 stands after "ZORT:" and Label3, to its left,
    // after "POLSKA:". Swapping them here would swap the designators ShowResult fills in.
    Label1 = MakeLabel(this, 360, 28, 57, 20, QStringLiteral("Label1"));
    Label1->setFont(SansFont(16, true));
    Colour(Label1, QColor(0x00, 0x00, 0x80));
    Label3 = MakeLabel(this, 280, 28, 57, 20, QStringLiteral("Label3"));
    Label3->setFont(SansFont(16, true));
    Colour(Label3, QColor(0x00, 0x00, 0x80));
    // The captions of the two designators keep the window's default font,
    // kDefaultFontPixels high: the face has no smaller size.
    Label7 = MakeLabel(this, 224, 32, 45, 13, QStringLiteral("POLSKA:"));
    Label8 = MakeLabel(this, 320, 32, 31, 13, QStringLiteral("ZORT:"));
    Label11 = MakeLabel(this, 30, 208, 32, 12, QStringLiteral("Label11"));
    QFont versionFont(QStringLiteral("Arial"));
    versionFont.setPixelSize(9);
    versionFont.setItalic(true);
    Label11->setFont(versionFont);
    Colour(Label11, Qt::blue);
    // Never shown, but not idle: FormCreate stores the library's version text in it and
    // Button3Click reads it back.
    Label11->setVisible(false);

    ListBox1 = new SortedListBox(this);
    ListBox1->setGeometry(216, 80, 201, 81);
    Button2 = MakeButton(this, 216, 176, 203, 25, QStringLiteral("Szukaj"));

    GroupBox1 = new QGroupBox(QStringLiteral(" Powiat "), this);
    GroupBox1->setGeometry(24, 56, 169, 49);
    // Placed relative to its group box, not the window: (8, 20) inside a box at (24, 56) is (32,
    // 76) in the window.
    Label2 = MakeLabel(GroupBox1, 8, 20, 39, 13, QStringLiteral("Label2"));
    Label2->setFont(SansFont(11, true));
    Colour(Label2, Qt::black);
    GroupBox2 = new QGroupBox(QStringLiteral(" Województwo "), this);
    GroupBox2->setGeometry(24, 112, 169, 49);
    Label4 = MakeLabel(GroupBox2, 8, 20, 42, 13, QStringLiteral("lABEL4"));
    Label4->setFont(SansFont(11, true));

    MaskEdit1 = new PostalCodeEdit(platform_, this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setGeometry(128, 24, 65, 28);
    MaskEdit1->setFont(SansFont(16, true));
    MaskEdit1->setTextMargins(0, 0, 0, 0);
    // The key goes by reference all the way, so that MaskEdit1KeyPress can replace it.
    MaskEdit1->setKeyPressHandler([this](QChar& key) { Run([&] { MaskEdit1KeyPress(key); }); });

    Button1 = MakeButton(this, 120, 176, 75, 25, QStringLiteral("Koniec"));
    Button3 = MakeButton(this, 24, 176, 75, 25, QStringLiteral("Info"));

    for (QWidget* frame : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(GroupBox2)})
        frame->setFocusPolicy(Qt::NoFocus);
    // Tab order: code field, Szukaj, Koniec, the list, Info.
    setTabOrder(MaskEdit1, Button2);
    // Each call puts its second widget after its first, so the pairs must be set in the order of
    // the chain.
    setTabOrder(Button2, Button1);
    setTabOrder(Button1, ListBox1);
    setTabOrder(ListBox1, Button3);

    connect(Button2, &QPushButton::clicked, this, [this] { Run([this] { Button2Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { Run([this] { Button1Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Run([this] { Button3Click(); }); });
    // The guard is given the code field, so it can be made only once MaskEdit1 exists; the
    // handlers connected above use it when they move the focus.
    focus_ = new FieldExitGuard(this, MaskEdit1);
    // The focus starts in the code field, entered as by the keyboard.
    focus_->moveFocus(MaskEdit1);
}

// Qt does not support exceptions passing through its event loop, so a handler called from an event
// has to be wrapped in this. It catches std::exception and what derives from it.
template <typename Handler> void TForm1::Run(Handler handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        platform_.reportError(this, QString::fromLocal8Bit(error.what()));
    }
}

// The list must be emptied along with the labels: addSorted only inserts, so rows of an earlier
// search would mix with the new ones.
void TForm1::ClearResults() {
    SetCaption(Label1, QString());
    SetCaption(Label3, QString());
    SetCaption(Label2, QString());
    SetCaption(Label4, QString());
    ListBox1->clear();
}

// Missing and CannotOpen return before the header is used; Foreign asks for the end but goes on to
// read it, as Ok does.
void TForm1::FormCreate() {
    ClearResults();
    const StartupCheckResult check = CheckDataLibrary(libraryPath_);
    switch (check.status) {
    case StartupStatus::Missing:
        platform_.messageBox(this, FromUtf8(kMissingLibraryMessage), FromUtf8(kErrorCaption),
                             MessageIcon::None);
        platform_.requestTermination(kExitLibraryRefused);
        return;
    case StartupStatus::CannotOpen:
        return; // silently: the last region ID and the version text stay as they are
    case StartupStatus::Foreign:
        platform_.messageBox(this, FromUtf8(kForeignLibraryMessage), FromUtf8(kErrorCaption),
                             MessageIcon::Stop);
        platform_.requestTermination(kExitLibraryRefused);
        break; // the header is still read, as the check always does
    case StartupStatus::Ok:
        break;
    }
    // The header is dereferenced without a test, so a status that reaches this point must come
    // with one; any status added without a header has to return above.
    SetCaption(Label11, FromLibrary(check.header->versionText));
    lastRegionID_ = check.header->lastRegionId;
}

// Expects ClearResults to have run. The localities may come in any order, as addSorted finds the
// place of each.
void TForm1::ShowResult(const TLookupResult& result) {
    SetCaption(Label1, FromLibrary(result.zortDesignator));
    SetCaption(Label3, FromLibrary(result.polskaDesignator));
    SetCaption(Label4, FromLibrary(result.provinceName));
    SetCaption(Label2, FromLibrary(result.countyName));
    for (const auto& locality : result.localities)
        ListBox1->addSorted(FromLibrary(locality));
}

// Clearing comes first, so a search that fails or finds nothing never leaves an earlier code's
// results on show.
void TForm1::Button2Click() {
    ClearResults();
    const TLookupResult result =
        SearchPostalCode(MaskEdit1->fieldText().toStdString(), lastRegionID_, libraryPath_);
    switch (result.status) {
    case lsEmptyCode:
        platform_.messageBox(this, FromUtf8(kEmptyCodeMessage), FromUtf8(kErrorCaption),
                             MessageIcon::Stop);
        // Skips the focus changes below, so the exit test does not run for an empty code.
        return;
    case lsLibraryError:
        platform_.errorDialog(this, FromUtf8(kLibraryErrorMessage));
        break;
    case lsNotFound:
        platform_.messageBox(this, FromUtf8(kNotFoundMessage), FromUtf8(kInformationCaption),
                             MessageIcon::Exclamation);
        break;
    // No box for this outcome: the results simply stay empty, and the focus still returns to the
    // code field.
    case lsNoRegion:
        break;
    case lsFound:
        ShowResult(result);
        break;
    }
    // Leaving the field runs its exit test; coming back selects the whole code.
    if (focus_->moveFocus(Button2))
        focus_->moveFocus(MaskEdit1);
}

// Enter in the code field searches as a click on Button2 does. The key is zeroed before the
// search, so it counts as swallowed even if Button2Click throws; PostalCodeField::character does
// nothing for 0.
void TForm1::MaskEdit1KeyPress(QChar& key) {
    if (key == QChar(13)) {
        key = QChar(0);
        Button2Click();
    }
}

void TForm1::Button1Click() {
    platform_.requestTermination();
}

// The version comes from Label11, which keeps its initial caption if the library could not be
// opened. The focus moves after the box call has returned.
void TForm1::Button3Click() {
    platform_.messageBox(this, InformationText(Label11->text()), FromUtf8(kInformationCaption),
                         MessageIcon::Information);
    focus_->moveFocus(MaskEdit1);
}

// SetUpApplication stops Qt from quitting when the last window closes, so without this request the
// message loop would run on with no window.
void TForm1::closeEvent(QCloseEvent* event) {
    platform_.requestTermination();
    event->accept();
}

} // namespace zort
