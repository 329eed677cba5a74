#include "ui/qt/Unit1.h"

#include "data/StartupCheck.h"
#include "generated/ProjectInfo.h"
#include "support/Paths.h"
#include "ui/Appearance.h"
#include "ui/Texts.h"
#include "ui/qt/AwardDialog.h"
#include "ui/qt/FindTownDialog.h"
#include "ui/qt/Platform.h"
#include "ui/qt/PostalCodeEdit.h"
#include "ui/qt/SortedListBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>

namespace zort {
namespace {

// The designed face; where it is missing the nearest sans face stands in.
const QStringList kSansFaces = {QStringLiteral("MS Sans Serif"),
                                QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};

QFont FontOf(const design::Font& designed) {
    QFont font;
    // Only the designed face gets the list of substitutes; another face is asked for by its own
    // name, and Qt chooses if it is missing.
    if (designed.face == design::kFace) {
        font.setFamilies(kSansFaces);
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamily(FromUtf8(designed.face));
    }
    // Pixels, not points, because the control rectangles are in pixels too, and point sizes would
    // grow with the screen's resolution while the rectangles stayed.
    font.setPixelSize(designed.pixels);
    font.setBold(designed.bold);
    font.setItalic(designed.italic);
    return font;
}

QColor ColourOf(const design::Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// QColor gives its channels as ints from 0 to 255, so the narrowing casts lose nothing.
design::Rgb RgbOf(const QColor& colour) {
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

QRect RectOf(const design::Rect& rect) {
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

// Labels size themselves to their text and keep their left edge. Texts are
// shown as they are: no markup, no mnemonics.
void SetCaption(QLabel* label, const QString& text) {
    label->setText(text);
    // adjustSize changes the size and leaves the position, so the left edge holds while the width
    // follows the text.
    label->adjustSize();
}

// Neither default nor cancel, yet Enter on a focused button clicks it, as Space does.
class Button : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            event->modifiers() == Qt::NoModifier) {
            // The event is not passed on, so one press gives one click and nothing further up sees
            // the key.
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

bool LoadQtTranslation(const QLocale& locale) {
    static QTranslator translator; // lives as long as the application
    // There is one translator for all calls. Taking it out before loading means that a failed load
    // leaves Qt's texts untranslated rather than in the locale of an earlier call.
    QCoreApplication::removeTranslator(&translator);
    // Qt tries the locale's names from the most specific to the least, such as qtbase_pl_PL and
    // then qtbase_pl, in its own translations directory.
    if (!translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

void SetUpApplication() {
    // The program's own texts are Polish and stay as they are; Qt's own
    // follow the system's language where Qt has it.
    if (QLocale::system().language() == QLocale::Polish)
        LoadQtTranslation(QLocale::system());
    // The name is also a part of the cache path that pageFolder gets from Qt, so changing it moves
    // that folder.
    QApplication::setApplicationName(QStringLiteral("zort"));
    QApplication::setApplicationVersion(FromUtf8(kProjectVersion));
    QApplication::setDesktopFileName(QStringLiteral("pl.zort.Zort"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zort/zort.png")));
    QApplication::setQuitOnLastWindowClosed(false); // the window's close asks for the end itself
}

std::filesystem::path LibraryBesideExecutable() {
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
           kLibraryFileName;
}

TForm1::TForm1(Platform& platform, std::filesystem::path libraryPath, QWidget* parent)
    : QWidget(parent), platform_(platform), behaviour_(*this, std::move(libraryPath)) {
    // The order matters: FormCreate may call back into the overrides, which use the widgets and
    // focus_ without testing for null.
    CreateControls();
    Run([this] { behaviour_.FormCreate(); });
}

QWidget* TForm1::CreateControl(const design::Control& control) {
    QWidget* parent = control.parent ? widget(*control.parent) : this;
    const QString caption = FromUtf8(control.caption);
    QWidget* created = nullptr;
    switch (control.kind) {
    case design::Kind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(RectOf(control.rect));
        SetCaption(label, caption);
        created = label;
        break;
    }
    case design::Kind::ListBox:
        created = new SortedListBox(parent);
        break;
    case design::Kind::Button: {
        auto* button = new Button(caption, parent);
        button->setAutoDefault(false);
        button->setDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, id = control.id] { Run([this, id] { behaviour_.Click(id); }); });
        created = button;
        break;
    }
    case design::Kind::GroupBox:
        created = new QGroupBox(caption, parent);
        created->setFocusPolicy(Qt::NoFocus);
        break;
    case design::Kind::CodeField: {
        auto* field = new PostalCodeEdit(platform_, parent);
        field->setTextMargins(0, 0, 0, 0);
        field->setKeyPressHandler([this](QChar& key) { Run([&] { CodeInputKeyPress(key); }); });
        created = field;
        break;
    }
    }
    created->setObjectName(FromUtf8(control.name));
    if (control.kind != design::Kind::Label)
        created->setGeometry(RectOf(control.rect));
    if (control.font != design::kWindowFont)
        created->setFont(FontOf(control.font));
    if (!control.accessibleName.empty())
        created->setAccessibleName(FromUtf8(control.accessibleName));
    if (!control.visible) {
        // A window of its own that never opens: hidden from the eye and,
        // unlike a hidden child, from screen readers too.
        created->setWindowFlag(Qt::Window);
        created->setVisible(false);
    }
    return created;
}

void TForm1::CreateControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(FromUtf8(kApplicationTitle));
    move(design::kWindow.left, design::kWindow.top);
    resize(design::kClientWidth, design::kClientHeight);
    // Smaller, it would hide buttons and the list; larger keeps the
    // controls in place, as designed.
    setMinimumSize(design::kClientWidth, design::kClientHeight);
    setFont(FontOf(design::kWindowFont));
    setAutoFillBackground(true);

    for (const design::Control& control : design::kControls)
        widgets_[static_cast<std::size_t>(control.id)] = CreateControl(control);
    ApplyThemeColours();
    auto label = [this](ControlId id) { return static_cast<QLabel*>(widget(id)); };
    CodeCaption = label(ControlId::CodeCaption);
    LocalitiesCaption = label(ControlId::LocalitiesCaption);
    ZortDesignator = label(ControlId::ZortDesignator);
    PolskaDesignator = label(ControlId::PolskaDesignator);
    PolskaCaption = label(ControlId::PolskaCaption);
    ZortCaption = label(ControlId::ZortCaption);
    LibraryVersion = label(ControlId::LibraryVersion);
    Localities = static_cast<SortedListBox*>(widget(ControlId::Localities));
    SearchButton = static_cast<QPushButton*>(widget(ControlId::SearchButton));
    CountyGroup = static_cast<QGroupBox*>(widget(ControlId::CountyGroup));
    CountyName = label(ControlId::CountyName);
    ProvinceGroup = static_cast<QGroupBox*>(widget(ControlId::ProvinceGroup));
    ProvinceName = label(ControlId::ProvinceName);
    CodeInput = static_cast<PostalCodeEdit*>(widget(ControlId::CodeInput));
    EndButton = static_cast<QPushButton*>(widget(ControlId::EndButton));
    InfoButton = static_cast<QPushButton*>(widget(ControlId::InfoButton));

    for (std::size_t i = 1; i < design::kTabOrder.size(); ++i)
        setTabOrder(widget(design::kTabOrder[i - 1]), widget(design::kTabOrder[i]));
    focus_ = new FieldExitGuard(this, CodeInput);
    // The focus starts in the code field, entered as by the keyboard.
    focus_->moveFocus(CodeInput);
    CreateCommands();
}

void TForm1::CreateCommands() {
    for (const WindowCommandEntry& entry : kWindowCommands) {
        auto* action = new QAction(FromUtf8(entry.caption), this);
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(entry.letter)));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, command = entry.command] {
            Run([this, command] { behaviour_.Command(command); });
        });
        addAction(action);
        commands_.append(action);
    }
}

// A right click on the face (or a label or a group box on it) offers the
// commands; the code field, the buttons and the list keep their own.
void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    // Null means the bare face, which gets the menu. Labels and group boxes let the event through
    // to the window, so what lies under the pointer has to be looked up here.
    QWidget* under = childAt(event->pos());
    if (under && !qobject_cast<QLabel*>(under) && !qobject_cast<QGroupBox*>(under)) {
        event->ignore();
        return;
    }
    QMenu menu(this);
    menu.addActions(commands_);
    // Blocks until the menu closes. The actions belong to the window, so they outlive this local
    // menu.
    menu.exec(event->globalPos());
}

void TForm1::ApplyThemeColours() {
    // Starts from the application's palette, not the window's own, which an earlier call has
    // already changed. That makes it right to run this again after each theme change.
    const QPalette theme = QApplication::palette(this);
    QPalette face = theme;
    face.setColor(QPalette::Window, theme.color(QPalette::Button));
    setPalette(face);
    const ThemeColours colours{RgbOf(theme.color(QPalette::Button)),
                               RgbOf(theme.color(QPalette::WindowText)),
                               RgbOf(theme.color(QPalette::Link))};
    for (const design::Control& control : design::kControls) {
        // Other controls keep the palette they inherit from the window and so follow the theme by
        // themselves.
        if (!control.colour.fixed)
            continue;
        QWidget* label = widget(control.id);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ColourOf(ReadableColour(control.colour, colours)));
        label->setPalette(palette);
    }
}

void TForm1::changeEvent(QEvent* event) {
    // The palettes set by ApplyThemeColours raise PaletteChange, a different event, so this does
    // not call itself again.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::StyleChange)
        ApplyThemeColours();
    QWidget::changeEvent(event);
}

void TForm1::KeepOnScreen() {
    QScreen* holder = QGuiApplication::screenAt(frameGeometry().center());
    if (!holder)
        holder = screen();
    if (!holder)
        return;
    const QRect frame = frameGeometry();
    const QRect free = holder->availableGeometry();
    const design::Rect placed = PlaceOnScreen({frame.x(), frame.y(), frame.width(), frame.height()},
                                              {free.x(), free.y(), free.width(), free.height()});
    if (placed.left != frame.x() || placed.top != frame.y())
        move(placed.left, placed.top);
}

// The window manager frames the window only after it is shown, and moves
// it then; until that has settled, the frame is kept on the screen. The
// frame's borders may arrive with no move or resize of the window, so the
// frame is also looked at on a timer.
void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placing_.isValid())
        return;
    placing_.start();
    settled_.start();
    KeepOnScreen();
    framing_ = new QTimer(this);
    framing_->setInterval(kFramingCheckMilliseconds);
    connect(framing_, &QTimer::timeout, this, [this] {
        KeepOnScreen();
        if (framingSettled())
            framing_->stop();
    });
    framing_->start();
}

// Whether the window manager has framed the window and left the frame as
// it is for kFramingMilliseconds, or the cap has passed.
bool TForm1::framingSettled() {
    const QRect frame = frameGeometry();
    if (frame != lastFrame_ || frame == geometry()) {
        lastFrame_ = frame;
        settled_.restart();
    }
    return settled_.hasExpired(kFramingMilliseconds) ||
           placing_.hasExpired(kFramingCapMilliseconds);
}

bool TForm1::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && framing_ &&
        framing_->isActive())
        KeepOnScreen();
    return handled;
}

void TForm1::CodeInputKeyPress(QChar& key) {
    char16_t unit = key.unicode();
    behaviour_.CodeInputKeyPress(unit);
    key = QChar(unit);
}

// The id must be that of a label, as the cast is unchecked.
void TForm1::setCaption(ControlId label, std::string_view text) {
    auto* shown = static_cast<QLabel*>(widget(label));
    SetCaption(shown, FromUtf8(text));
    // A result named by its caption tells a screen reader its value too.
    if (!design::ControlOf(label).accessibleName.empty())
        shown->setAccessibleDescription(shown->text());
}

void TForm1::clearList() {
    Localities->clear();
}

void TForm1::addToList(std::string_view text) {
    Localities->addSorted(FromUtf8(text));
}

std::string TForm1::fieldText() const {
    return CodeInput->fieldText().toStdString();
}

// False means that the code field kept the focus; a caller must not go on as if the target had it.
bool TForm1::moveFocus(ControlId target) {
    return focus_->moveFocus(widget(target));
}

void TForm1::messageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    platform_.messageBox(this, FromUtf8(text), FromUtf8(caption), icon);
}

void TForm1::errorDialog(std::string_view text) {
    platform_.errorDialog(this, FromUtf8(text));
}

void TForm1::reportError(std::string_view errorText) {
    platform_.reportError(this, FromUtf8(errorText));
}

void TForm1::requestTermination(int exitCode) {
    platform_.requestTermination(exitCode);
}

bool TForm1::mayLeaveField() {
    return CodeInput->mayLeaveFor(this);
}

void TForm1::setFieldText(std::string_view code) {
    CodeInput->setCode(FromUtf8(code));
}

std::optional<std::string> TForm1::findTown(const TownSearcher& search) {
    FindTownDialog dialog(search, this);
    // Blocks until the dialog closes, so the choice is read only when it is final.
    dialog.exec();
    return dialog.chosenCode();
}

std::optional<AwardChoices> TForm1::awardDialog(const AwardChoices& initial, std::string_view note,
                                                std::string_view callbook) {
    AwardDialog dialog(initial, note, callbook, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choices();
}

std::filesystem::path TForm1::documentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? std::filesystem::path() : PathOf(folder.toStdString());
}

SettingsStore& TForm1::settings() {
    return settings_;
}

void TForm1::beginWork() {
    // Override cursors are stacked, so each beginWork needs its endWork, also when the job fails,
    // or the wait cursor stays.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// The progress is a dialog; the window's own events other than the user's
// are handled while the job goes on, so it is drawn again.
void TForm1::workProgress(std::optional<double> shownPart) {
    constexpr int kSteps = 1000;
    // Without a part to show no dialog is made, but the events below are still handled. The dialog
    // is made once per job, and its null cancel text leaves it without a cancel button.
    if (!progress_ && shownPart) {
        progress_ = new QProgressDialog(FromUtf8(kReadingLog), QString(), 0, kSteps, this);
        progress_->setWindowTitle(FromUtf8(kAwardErrorCaption));
        progress_->setWindowModality(Qt::NonModal); // the job itself keeps the input waiting
        // Qt would otherwise wait some seconds before showing the dialog.
        progress_->setMinimumDuration(0);
        progress_->setMinimumWidth(320);
        progress_->show();
    }
    // The part is held to 0 to 1 and scaled to whole steps: 0.25 gives 250, and 1.7 gives 1000,
    // the maximum.
    if (progress_ && shownPart)
        progress_->setValue(static_cast<int>(std::clamp(*shownPart, 0.0, 1.0) * kSteps));
    // Keys and clicks stay queued until the job is over, so the user cannot start a second command
    // in the middle of the first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm1::endWork() {
    // The QPointer becomes null by itself, so the next job makes a new dialog; with none shown,
    // deleting null does nothing.
    delete progress_;
    QApplication::restoreOverrideCursor();
}

bool TForm1::openPage(const std::filesystem::path& page) {
    // True says that the desktop took the request, not that the page has been displayed.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(FromUtf8(TextOf(page))));
}

void TForm1::closeEvent(QCloseEvent* event) {
    Run([this] { behaviour_.EndClick(); });
    event->accept();
}

} // namespace zort
