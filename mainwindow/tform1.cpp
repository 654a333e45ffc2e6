/*
 * Builds the main window and carries data between its controls and the calculation session. The
 * constructor makes the controls first, then the session over the table's model, then the
 * connections that use both. A user's action passes through Dispatch to its handler; those that
 * need the session copy the boxes into it with ToSession and afterwards show its graph choice and
 * any fault. The first activation, or the first showing if no activation arrives, sets position,
 * title and first graph exactly once.
 */
#include "mainwindow/tform1.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <optional>

#include "calc/fpfault.h"
#include "calc/inputs.h"
#include "calc/numtext.h"
#include "calc/run.h"
#include "controls/accessible.h"
#include "controls/autolabel.h"
#include "controls/combobox.h"
#include "controls/errorbox.h"
#include "controls/gauge.h"
#include "controls/image.h"
#include "controls/labelmemo.h"
#include "controls/listbox.h"
#include "controls/mousehook.h"
#include "controls/spinedit.h"
#include "controls/stringgrid.h"
#include "controls/fonts.h"
#include "mainwindow/warningsline.h"
#include "toolpanel/tdraggingframe.h"
#include "words/russian.h"

namespace {

// The controls are placed at fixed pixel positions inside this area. UpdateScrollExtent uses it as
// the smallest extent, so the two numbers must cover the whole layout.
constexpr int kClientWidth = 1092;
constexpr int kClientHeight = 863;
// The line of the run's warnings below the client area.
constexpr int kWarningsHeight = 24;

// The caption ends in "v" because FormActivate appends the version to it, giving "v1.5" at the end
// of the title.
const char* const kCaption = "Эффективность электрофильтра v";
const char* const kVersion = "1.5";

QStringList Lines(std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* line : lines) list << QString::fromUtf8(line);
    return list;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(kCaption));
    // Set before the controls are made, since CreateComponents lends this font to them.
    setFont(controls::SansFont(13));
    CreateComponents();
    // The session is given the table's model and this pool by reference, so both must exist before
    // it. Wire comes after, as its handlers use the session.
    pool_ = std::make_unique<calc::Workers>(calc::SweepThreads(0));
    session_ = std::make_unique<session::Session>(SG1->Model(), *pool_);
    Wire();
    CreatePopupMenus();
    // Only a first position: FormActivate moves the window again.
    move(317, 37);
    // The warnings' line lies below the client area, which keeps its size.
    Warnings1 = new WarningsLine;
    statusBar()->addWidget(Warnings1, 1);
    ModelLine1 = new QLabel;
    // Plain text keeps a "<" in the model's description from being read as markup.
    ModelLine1->setTextFormat(Qt::PlainText);
    ModelLine1->setFocusPolicy(Qt::NoFocus);
    // A long model is cut, never widening the window; its tooltip has it whole.
    ModelLine1->setMinimumWidth(1);
    // Two thirds of 1092 is 728 pixels, which leaves the rest of the bar to the warnings.
    ModelLine1->setMaximumWidth(kClientWidth * 2 / 3);
    // Hidden before it is added, so that the bar does not show it: with the
    // window's own model the window looks as it always has.
    ModelLine1->hide();
    statusBar()->addPermanentWidget(ModelLine1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setFixedHeight(kWarningsHeight);
    // The menu bar and the warnings line are added to the height, so the client area itself gets
    // its full 863 pixels.
    resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height() + kWarningsHeight);
}

TForm1::~TForm1() = default;

void TForm1::CreateComponents() {
    // Kept in an optional so that the lending can end in the middle of this method, before the
    // menu bar is made.
    std::optional<controls::LentApplicationFont> lent(std::in_place, font());
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // The client area scrolls but is no stop of Tab: focus passes through it
    // from the last control back to the first.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it. The
    // controls below are its children and go with it.
    client_ = new QWidget;
    client_->setMinimumSize(kClientWidth, kClientHeight);
    client_->setBackgroundRole(QPalette::Button);
    client_->setAutoFillBackground(true);
    scroll_->setWidget(client_);
    setCentralWidget(scroll_);
    QWidget* c = client_;

    // An input box holds its stored text; a spin box also its limits.
    auto edit = [c](int x, int y, calc::Input box) {
        // The stored text is a string_view, which need not end in a null character, so its length
        // is passed along.
        const std::string_view text = calc::InputInfoOf(box).storedText;
        auto* e = new QLineEdit(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), c);
        e->setGeometry(x, y, 91, 24);
        return e;
    };
    auto memo = [c](int x, int y, int w, int h, QStringList lines) {
        auto* m = new controls::LabelMemo(lines, c);
        m->setGeometry(x, y, w, h);
        return m;
    };
    auto spin = [c](int x, int y, int value, int min, int max, int inc) -> controls::SpinEdit* {
        auto* s = new controls::SpinEdit(c);
        s->setGeometry(x, y, 91, 26);
        // The limits go in before the value, so that the value is set against the box's own range
        // and not the default one.
        s->SetMinValue(min);
        s->SetMaxValue(max);
        s->SetIncrement(inc);
        s->SetValue(value);
        return s;
    };
    auto inputSpin = [&spin](int x, int y, calc::Input box) {
        const calc::InputInfo& info = calc::InputInfoOf(box);
        // The stored text of a spin input must be a whole number, as it becomes the starting value
        // here.
        return spin(x, y, calc::ParseInt(info.storedText), info.lowest, info.highest, 1);
    };
    // A width of 0 means a left-aligned label that takes its size from the caption; a positive
    // width means a right-aligned one whose right edge is x plus that width.
    auto label = [c](int x, int y, const char* text, int rightAlignedWidth = 0, const QFont* font = nullptr) {
        auto* l = new controls::AutoLabel(c);
        if (font) l->setFont(*font);  // before the caption, which the label is fitted to
        l->setGeometry(x, y, rightAlignedWidth, 16);
        l->SetRightAligned(rightAlignedWidth > 0);
        l->SetCaption(text);
        return l;
    };
    const QFont big = controls::SansFont(17);

    // Created in stacking order: a later control lies above an earlier one.
    G1 = new controls::Gauge(c);
    G1->setGeometry(210, 290, 871, 20);
    Image1 = new controls::Image(c);
    Image1->setGeometry(490, 330, session::kGraphWidth, session::kGraphHeight);
    Label1 = label(0, 690, "Какой график строить?");
    Label2 = label(180, 660, "Макс. значения по осям");
    Label3 = label(180, 690, "X");
    Label4 = label(310, 690, "Y x 1000");
    Label7 = label(180, 710, "Диаметр d, мкм");
    // A default GraphChoice supplies the first captions and axis maxima, so they are written in
    // one place and not repeated here.
    const session::GraphChoice stored;
    Label8 = label(310, 710, stored.itemCaption.c_str());
    // A right-aligned label keeps the right edge of its stored width.
    Ly = label(460, 330, stored.ly.c_str(), 10);
    const QFont axisName = controls::SansFont(17, true);
    Label6 = label(470, 310, "Y", 0, &axisName);
    // With x 951 and width 9 the right edge lies at 960, and a longer caption grows to the left
    // from there.
    Lx = label(951, 831, stored.lx.c_str(), 9);
    Label5 = label(991, 841, "X", 0, &axisName);
    Memo11 = memo(180, 320, 131, 50, Lines({"Длина активной ", "области электро-", "фильтра L, м."}));
    Memo13 = memo(340, 320, 71, 51, Lines({"Скорость ", "газа", "VG, м/с."}));
    Memo5 = memo(0, 320, 131, 53, Lines({"Точность вывода", "диаметра, знаков ", "после запятой"}));
    Memo6 = memo(0, 400, 161, 50, Lines({" Точность вывода", " плотн. вероятн., ", " знаков после запятой"}));
    Edmed = edit(10, 50, calc::Input::Edmed);
    Esigma = edit(10, 130, calc::Input::Esigma);
    Edmax = edit(10, 210, calc::Input::Edmax);
    Edelta = edit(10, 290, calc::Input::Edelta);
    LB1 = new controls::ListBox(c);
    LB1->setGeometry(210, 10, 781, 271);
    LB1->setFont(big);
    Button1 = new QPushButton(QString::fromUtf8("Считать!"), c);
    Button1->setGeometry(350, 600, 91, 41);
    Button1->setFont(big);
    SEtd = inputSpin(10, 370, calc::Input::SEtd);
    SEtf = inputSpin(10, 450, calc::Input::SEtf);
    SG1 = new controls::StringGrid(6, 2, c);
    // The same top left corner as the list box: the two take turns, and ShowPage and FormActivate
    // decide which is shown.
    SG1->setGeometry(210, 10, 871, 271);
    SG1->setFont(big);
    Memo1 = memo(0, 0, 91, 50, Lines({" Медианный", " диаметр", " dmed, мкм"}));
    Memo2 = memo(0, 80, 91, 50, Lines({" Среднекв.", " отклонение", " sigma, мкм"}));
    Memo3 = memo(0, 160, 111, 50, Lines({" Максимальный", " диаметр", " dmax, мкм"}));
    Memo4 = memo(0, 240, 91, 50, Lines({" Шаг", " счета", " delta, мкм"}));
    Memo7 = memo(0, 480, 161, 50, Lines({" Точность вывода", " прохода и доли,", " знаков после запятой"}));
    SEtR = inputSpin(10, 530, calc::Input::SEtR);
    SEpint = inputSpin(10, 610, calc::Input::SEpint);
    Memo8 = memo(0, 560, 161, 50, Lines({" Допускаемая погрешн.", " подсчета интегралов ,", " в миллионных долях."}));
    Evjaz = edit(190, 530, calc::Input::Evjaz);
    EL = edit(190, 370, calc::Input::EL);
    EH = edit(190, 450, calc::Input::EH);
    EVG = edit(350, 370, calc::Input::EVG);
    Memo10 = memo(180, 480, 111, 50, Lines({"Вязкость газа ", "m,", " x100000, Па x с."}));
    Memo12 = memo(180, 400, 131, 50, Lines({"Расстояние между", "осадит. и коронир.", "электродами H, м."}));
    EE = edit(350, 450, calc::Input::EE);
    Memo14 = memo(340, 400, 131, 51, Lines({"Напряженность ", "у осадительного", "электрода E, кВ/м."}));
    Eeta = new QLineEdit(c);
    Eeta->setGeometry(350, 530, 91, 24);
    Eeta->setReadOnly(true);
    {
        QPalette black = Eeta->palette();
        black.setColor(QPalette::Text, Qt::black);
        Eeta->setPalette(black);
    }
    Memo15 = memo(340, 480, 131, 51, Lines({"Общая ", "эффективность", "электрофильтра"}));
    Button2 = new QPushButton(QString::fromUtf8("Строить!"), c);
    Button2->setGeometry(170, 770, 231, 41);
    Button2->setFont(big);
    SEXm = spin(180, 730, calc::ParseInt(stored.xMaxText), session::kXMaxLowest, session::kMaxHighest, 1);
    SEYm = spin(310, 730, calc::ParseInt(stored.yMaxText), session::kYMaxLowest, session::kMaxHighest, 5);
    CB1 = new controls::ComboBox(c);
    CB1->setGeometry(10, 730, 141, 24);
    for (const char* item : session::kGraphItems) CB1->addItem(QString::fromUtf8(item));
    CB1->SetItemIndex(0);
    CBY = new QCheckBox(QString::fromUtf8("Автомасштаб по Y"), c);
    CBY->setGeometry(10, 790, 151, 17);
    CBY->setChecked(true);
    CBX = new QCheckBox(QString::fromUtf8("Автомасштаб по X"), c);
    CBX->setGeometry(10, 770, 151, 17);
    CBX->setChecked(true);
    EditKW = edit(190, 610, calc::Input::EditKW);
    Memo9 = memo(180, 560, 111, 50, Lines({"Понижающий", "коэффициент", "скорости Кw"}));
    // Made last of the controls in the client area, so the tool panel lies above all of them when
    // it is dragged about.
    DraggingFrame1 = new toolpanel::TDraggingFrame(c);
    DraggingFrame1->setGeometry(111, 10, 80, 100);
    DraggingFrame1->setMinimumSize(80, 100);

    lent.reset();
    MainMenu1 = menuBar();
    File1 = MainMenu1->addMenu("File");
    Calculate1 = File1->addAction("Calculate");
    Draw1 = File1->addAction("Draw");
    N1 = File1->addSeparator();
    Exit1 = File1->addAction("Exit");
    // The call must stay between File and Help, as menus appear in the order they are added.
    CreateDesignMenu();
    Help2 = MainMenu1->addMenu("Help");
    Help1 = Help2->addAction("Help");
    About1 = Help2->addAction("About");

    // Keyboard focus order.
    QWidget* const tabOrder[] = {
        Edmed,  Esigma, Edmax,  Edelta,  LB1,   Button1, SEtd, SEtf, SG1, Memo1,  Memo2,  Memo3,          Memo4,  Memo5,
        Memo6,  Memo7,  SEtR,   SEpint,  Memo8, Evjaz,   EL,   EH,   EVG, Memo10, Memo11, Memo12,         Memo13, EE,
        Memo14, Eeta,   Memo15, Button2, SEXm,  SEYm,    CB1,  CBY,  CBX, EditKW, Memo9,  DraggingFrame1,
    };
    // Each call puts one control right after the one before it, so the pairs must be linked from
    // the first to the last. A control added to the window needs a place in the array too.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    for (QWidget* w : {static_cast<QWidget*>(SEtd), static_cast<QWidget*>(SEtf), static_cast<QWidget*>(SEtR),
                       static_cast<QWidget*>(SEpint), static_cast<QWidget*>(SEXm), static_cast<QWidget*>(SEYm)})
        w->setFont(font());
    // Comes last because it takes names from the texts of labels and memos made above.
    NameControls();
}

void TForm1::NameControls() {
    // An input box is named by its caption in one line, as the messages name
    // it; its unit, which that caption leaves out, describes it.
    for (const calc::InputInfo& info : calc::kInputs) {
        QWidget* box = EditOf(info.box);
        // EditOf returns the inner line edit of a spin box, but the name belongs to the whole
        // control, which is its parent.
        if (info.spin) box = box->parentWidget();  // the spin edit, with its arrows
        const std::string unit = words::Unit(info.box);
        // A unit wins if there is one, even for a spin box. Without a unit, a spin box counts
        // decimal places and any other box is dimensionless.
        const QString description = !unit.empty() ? QString::fromUtf8("в ") + QString::fromStdString(unit)
                                    : info.spin   ? QString::fromUtf8("знаков после запятой")
                                                  : QString::fromUtf8("безразмерная величина");
        controls::Name(box, QString::fromStdString(words::Caption(info.box)), description);
    }
    controls::Name(Eeta, Memo15->toPlainText(), QString::fromUtf8("доля от 0 до 1"));
    controls::Name(SG1, QString::fromUtf8("Таблица результатов"));
    controls::Name(LB1, QString::fromUtf8("Страница справки"));
    controls::Name(G1, QString::fromUtf8("Ход расчета"));
    controls::Name(Image1, QString::fromUtf8("График"));
    controls::NameByLabel(CB1, Label1);
    // Both axis boxes share one heading, so its text is joined with the axis label, as in "Макс.
    // значения по осям: X", to tell them apart.
    controls::Name(SEXm, Label2->text() + QStringLiteral(": ") + Label3->text(), QString::fromUtf8("в мкм"));
    controls::Name(SEYm, Label2->text() + QStringLiteral(": ") + Label4->text(),
                   QString::fromUtf8("значение по оси Y, умноженное на 1000"));
    // The buttons and check boxes are named by their own texts.
}

// Connects controls to handlers, so it needs every control and menu action to exist. A button and
// its menu action share one handler and differ only in the sender passed.
void TForm1::Wire() {
    auto handler = [this](void (TForm1::*h)(QObject*), QObject* sender) {
        return [this, h, sender] { Dispatch([this, h, sender] { (this->*h)(sender); }); };
    };
    connect(Button1, &QPushButton::clicked, this, handler(&TForm1::Button1Click, Button1));
    connect(Calculate1, &QAction::triggered, this, handler(&TForm1::Button1Click, Calculate1));
    connect(Button2, &QPushButton::clicked, this, handler(&TForm1::Button2Click, Button2));
    connect(Draw1, &QAction::triggered, this, handler(&TForm1::Button2Click, Draw1));
    connect(Exit1, &QAction::triggered, this, handler(&TForm1::Exit1Click, Exit1));
    connect(Help1, &QAction::triggered, this, handler(&TForm1::Help1Click, Help1));
    connect(About1, &QAction::triggered, this, handler(&TForm1::About1Click, About1));
    CB1->SetOnSelect(handler(&TForm1::CB1Select, CB1));
    // clicked, unlike toggled, is sent for the user's action and not for setChecked, so ticking
    // the box from code does not start a rescale.
    connect(CBX, &QCheckBox::clicked, this, handler(&TForm1::CBXClick, CBX));
    connect(CBY, &QCheckBox::clicked, this, handler(&TForm1::CBYClick, CBY));

    // The table's presses and moves, and the graph's moves, go to the tool panel.
    mouse_ = new controls::MouseHook(this);
    // The inner lambda holds the arguments by reference, which is valid only because the handler
    // is run before Dispatch returns.
    const auto move = [this](QWidget* sender, Qt::MouseButtons held, int x, int y) {
        Dispatch([&] { SG1MouseMove(sender, held, x, y); });
    };
    mouse_->Watch(
        SG1,
        [this](QWidget* sender, Qt::MouseButton button, Qt::MouseButtons held, int x, int y) {
            Dispatch([&] { SG1MouseDown(sender, button, held, x, y); });
        },
        nullptr, move);
    // The graph passes on moves alone; its presses are not watched.
    mouse_->Watch(Image1, nullptr, nullptr, move);
    // These two filters feed eventFilter, which keeps the scroll extent in step with the table and
    // the tool panel.
    SG1->installEventFilter(this);
    DraggingFrame1->installEventFilter(this);
}

// Runs a handler through controls::RunHandler. The flags must be cleared before the handler and
// not after, or faults raised by its own arithmetic would be wiped out with the old ones.
void TForm1::Dispatch(const std::function<void()>& handler) {
    // Flags left by code outside the program's handlers are not its faults.
    calc::fpu::Clear();
    controls::RunHandler(this, handler);
}

bool TForm1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) ActivateOnce();
    if (e->type() == QEvent::Show && !activated_) {
        // The position is not final yet, so the window is first limited by the whole screen;
        // ActivateOnce fits it again from where it then stands.
        FitToScreen(false);
        // Without a window manager the window may never be told it is
        // active; once shown, it takes the focus itself.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Queued, so it runs after this show event has been handled. If the window system
                // has activated the window by then, ActivateOnce returns at once.
                activateWindow();
                Edmed->setFocus();
                ActivateOnce();
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::event(e);
}

void TForm1::ActivateOnce() {
    if (activated_) return;
    // Set before the handler runs: an error box opened by FormActivate activates the window again
    // when it closes, and that event must find the work marked as started.
    activated_ = true;
    Dispatch([this] { FormActivate(this); });
    // Has to follow FormActivate, which moves the window and so changes the room left to the right
    // and below.
    FitToScreen(true);
}

// Shrinks the window to the screen's free area, or with fromPosition to the part right of and
// below its corner. On a 1024 by 768 area at the origin, a window at (50, 50) gets 974 by 718,
// less the frame's margins.
void TForm1::FitToScreen(bool fromPosition) {
    // The layout stays 1:1; a window taller or wider than the screen offers
    // the client area's scroll bars instead of controls beyond its edge.
    const QScreen* s = screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    // resize() sets the size without the frame, so what the title bar and borders add is measured
    // here and taken off the room.
    const QSize margins = frame.size() - size();
    QSize room = area.size();
    // QRect::right() is the last pixel inside, hence the + 1. A window lying beyond the left or
    // top edge is measured from the edge, so the hidden part adds no room.
    if (fromPosition)
        room = room.boundedTo(QSize(area.right() + 1 - std::max(frame.left(), area.left()),
                                    area.bottom() + 1 - std::max(frame.top(), area.top())));
    room -= margins;
    const QSize fitted = size().boundedTo(room);
    // boundedTo only ever makes the size smaller. A window lying past the right or bottom edge
    // leaves negative room, which isValid() rejects, and the size stays as it is.
    if (fitted != size() && fitted.isValid()) resize(fitted);
}

// Must run only once, which ActivateOnce ensures: a second call would append the version again and
// end the title in "v1.51.5".
void TForm1::FormActivate(QObject*) {
    move(50, 50);
    setWindowTitle(windowTitle() + QString::fromUtf8(kVersion));
    SG1->show();
    LB1->hide();
    // The session gets the boxes' contents first, since its Activate takes only the canvas and its
    // size.
    ToSession();
    const auto fault = session_->Activate(&Image1->Canvas(), Image1->width(), Image1->height());
    Label8->SetCaption(session_->Graph().itemCaption);
    ShowGraphChoice();
    // Shown after the captions and axis boxes are brought up to date, so the window behind the
    // message already matches the session.
    ShowFault(fault);
    DraggingFrame1->OnActivate(5, 5, 1);
}

// The one place that ties an input to its control. BoxTexts, NameControls and the dialogs' answers
// use the result without a test, so a new input needs its own case here.
QLineEdit* TForm1::EditOf(calc::Input box) const {
    using calc::Input;
    switch (box) {
    case Input::Edmed: return Edmed;
    case Input::Esigma: return Esigma;
    case Input::Edmax: return Edmax;
    case Input::Edelta: return Edelta;
    case Input::Evjaz: return Evjaz;
    case Input::EL: return EL;
    case Input::EH: return EH;
    case Input::EE: return EE;
    case Input::EVG: return EVG;
    case Input::EditKW: return EditKW;
    case Input::SEtd: return SEtd->Edit();
    case Input::SEtf: return SEtf->Edit();
    case Input::SEtR: return SEtR->Edit();
    case Input::SEpint: return SEpint->Edit();
    }
    return nullptr;
}

// Takes the texts as typed, without parsing or checking, so an empty or wrong entry is passed on
// unchanged to whoever reads them.
calc::InputTexts TForm1::BoxTexts() const {
    calc::InputTexts texts;
    for (const calc::InputInfo& info : calc::kInputs)
        calc::Text(texts, info.box) = EditOf(info.box)->text().toStdString();
    return texts;
}

// One direction of the exchange; ShowGraphChoice is the other. It overwrites the session's texts
// and graph choice but leaves the axis captions and the model alone. A handler calls it before
// asking the session for work, or the session would use old entries.
void TForm1::ToSession() {
    session_->Texts() = BoxTexts();
    session::GraphChoice& g = session_->Graph();
    g.item = CB1->ItemIndex();
    g.autoX = CBX->isChecked();
    g.autoY = CBY->isChecked();
    g.xMaxText = SEXm->text().toStdString();
    g.yMaxText = SEYm->text().toStdString();
}

void TForm1::Exit1Click(QObject*) { close(); }

void TForm1::SG1MouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons Held, int X, int Y) {
    DraggingFrame1->DraggableResizeableControlMouseDown(Sender, Button, Held, X, Y);
}

void TForm1::SG1MouseMove(QWidget* Sender, Qt::MouseButtons Held, int X, int Y) {
    DraggingFrame1->DraggableResizeableControlMouseMove(Sender, Held, X, Y);
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Only these three modifiers are looked at. Enter on the number pad carries a keypad modifier,
    // which the mask drops, so it works like the main key.
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (enter && !mods) {
        // Enter clicks the focused button, else the default one.
        if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget()))
            focused->click();
        else
            Button1->click();
        // Accepting stops the key here, so it is not handled a second time further on.
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// Only observes: the event is always passed to the base class and never swallowed, so the table
// and the tool panel still handle their own moves and resizes.
bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    // The ToParent events arrive when a control is shown or hidden explicitly, even while the
    // window itself is not on screen.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (watched == SG1 || watched == DraggingFrame1) UpdateScrollExtent();
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::UpdateScrollExtent() {
    // Scroll bars appear when a shown control reaches past the client area;
    // a table moved away and then replaced by a page no longer counts.
    int right = kClientWidth, bottom = kClientHeight;
    for (QWidget* w : {static_cast<QWidget*>(SG1), static_cast<QWidget*>(DraggingFrame1)}) {
        // isHidden() is true only for a control hidden explicitly, so a control still counts while
        // the whole window is not yet shown.
        if (w->isHidden()) continue;
        // The + 1 turns the last pixel inside into a width. A panel 80 wide at x 1050 ends at
        // 1130, past 1092, so the area grows to 1130.
        right = std::max(right, w->geometry().right() + 1);
        bottom = std::max(bottom, w->geometry().bottom() + 1);
    }
    // The scroll area shows its bars once this minimum exceeds the visible room. As the extent is
    // computed afresh from the layout's size each time, it shrinks back when the controls return.
    client_->setMinimumSize(right, bottom);
}
