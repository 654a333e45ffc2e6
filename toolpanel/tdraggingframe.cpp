/*
 * Moves and resizes widgets by mouse while a mode button is down. The hook passes presses and
 * moves to a shared pair of handlers, which offer each event to the dragging code and then to the
 * resizing code; each acts only if its own button is down. A press stores the widget, the start
 * point and, for resizing, the edge; later moves are measured from that start in the widget's own
 * coordinates. A move that passes the checks starts Timer1, and until its tick stops it further
 * moves change nothing but the cursor.
 */
#include "toolpanel/tdraggingframe.h"

#include "controls/fonts.h"

#include "controls/accessible.h"
#include "controls/appcursor.h"
#include "controls/speedbutton.h"
#include "controls/mousehook.h"
#include "toolpanel/tframe1.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace toolpanel {

namespace {

// The constructor lays the children out for this size, and Anchor measures its gaps against these
// constants, not the panel's current size, so both must change together.
constexpr int kDesignWidth = 132;
constexpr int kDesignHeight = 100;

std::int32_t Sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

int ToCoordinate(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SetLeft(QWidget* w, std::int64_t v) { w->move(ToCoordinate(v), w->y()); }
void SetTop(QWidget* w, std::int64_t v) { w->move(w->x(), ToCoordinate(v)); }
void SetWidth(QWidget* w, std::int64_t v) { w->resize(ToCoordinate(v), w->height()); }
void SetHeight(QWidget* w, std::int64_t v) { w->resize(w->width(), ToCoordinate(v)); }

// Resizes w along one axis by the pointer's move `delta` from its start:
// by the near edge (left or top), which moves the control and keeps its far
// edge, down to the control's minimum size and not past 0; or by the far
// edge (right or bottom), which starts over from the pointer's `at`, or from
// the edge when the minimum size stops it.
void ResizeAxis(QWidget* w, bool horizontal, bool nearEdge, std::int64_t pos, std::int64_t size, std::int64_t min,
                std::int32_t delta, std::int32_t at, std::int32_t& start) {
    const auto setPos = [&](std::int64_t v) { horizontal ? SetLeft(w, v) : SetTop(w, v); };
    const auto setSize = [&](std::int64_t v) { horizontal ? SetWidth(w, v) : SetHeight(w, v); };
    if (nearEdge) {
        // Already at 0 and the pointer isn't moving inwards, so there is no room to grow.
        if (delta >= 0 && pos <= 0) return;
        const std::int64_t newPos = std::max<std::int64_t>(0, pos - delta);
        // The far edge stays put because newPos + newSize equals pos + size. From pos 50 and size
        // 100, a delta of 20 gives 30 and 120; a delta of 70 stops at 0 with size 150.
        const std::int64_t newSize = size + pos - newPos;
        if (newSize > min) {
            setSize(newSize);
            setPos(newPos);
        } else {
            // The position is reckoned back from the far edge: pos 50, size 100, min 80 and delta
            // -40 would leave a size of 60, so the size becomes 80 and the position 70.
            setSize(min);
            setPos(pos + size - min);
        }
        return;
    }
    const std::int64_t newSize = size - delta;
    if (newSize > min) {
        setSize(newSize);
        // The widget's origin doesn't follow this edge, so with the old start the same distance
        // would be added again on the next move. Size 100, start 98 and pointer 110 give delta
        // -12, size 112 and start 110.
        start = at;
    } else {
        setSize(min);
        // The size grows again only once the pointer passes the stopped edge: with a minimum of
        // 80, a pointer at 50 keeps 80 and one at 85 gives 85.
        start = horizontal ? w->width() : w->height();
    }
}

QFont PanelFont(bool italic) { return controls::SerifFont(13, italic); }

QLabel* MakeStaticText(QWidget* parent, const QString& text, bool italic, int top) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setFont(PanelFont(italic));
    label->setGeometry(0, top, kDesignWidth, 19);
    // Opaque: a table moved beneath the panel must not show through.
    label->setBackgroundRole(QPalette::Button);
    label->setAutoFillBackground(true);
    return label;
}

controls::TSpeedButton* MakeModeButton(QWidget* parent, const QString& text, bool italic, int top) {
    auto* button = new controls::TSpeedButton(parent);
    button->setText(text);
    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    button->setFont(PanelFont(italic));
    button->setGeometry(10, top, 113, 21);
    // Its presses only toggle the mode; none of them reaches the panel.
    button->setAttribute(Qt::WA_NoMousePropagation);
    return button;
}

}  // namespace

TDraggingFrame::TDraggingFrame(QWidget* parent) : QFrame(parent) {
    setGeometry(0, 0, kDesignWidth, kDesignHeight);
    setMinimumSize(80, 100);
    // The panel lies above the table and paints its own surface over it.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    // Created in stacking order: the mode buttons lie on the background.
    SpeedButton1 = new controls::TSpeedButton(this);
    SpeedButton1->setGeometry(0, 41, 132, 59);
    SpeedButton1->setEnabled(false);
    // A disabled widget would swallow the mouse; the panel underneath must
    // get presses and moves over the background as its own.
    SpeedButton1->setAttribute(Qt::WA_TransparentForMouseEvents);
    SEDragging = MakeModeButton(this, QStringLiteral("Dragging"), true, 47);
    SEResizing = MakeModeButton(this, QStringLiteral("Resizing"), false, 72);
    StaticText1 = MakeStaticText(this, QStringLiteral("Drag & Size"), true, 19);
    StaticText2 = MakeStaticText(this, QStringLiteral("Tool Panel"), false, 0);

    BlockGS = new TFrame1(this);
    BlockGS->setGeometry(10, 100, 91, 50);
    BlockGS->setFrameStyle(QFrame::Panel | QFrame::Raised);
    BlockGS->Label1->setText(QStringLiteral("Grid Step"));
    BlockGS->Label1->resize(56, BlockGS->Label1->height());
    BlockGS->Timer2->setInterval(100);
    // Replaces the spinner's own handler rather than adding to it, so BlockGSEdit1Change has to
    // call Edit1Change to keep FValue in step with the text.
    BlockGS->OnEdit1Change = [this](QObject* sender) { BlockGSEdit1Change(sender); };
    BlockGS->hide();
    // Named for screen readers by the captions they show.
    setAccessibleName(StaticText2->text());
    SpeedButton1->setAccessibleName(StaticText1->text());
    controls::Name(BlockGS->Edit1, BlockGS->Label1->text());

    setTabOrder(StaticText1, StaticText2);
    setTabOrder(StaticText2, BlockGS);

    // Anchor reads each child's geometry as it stands, so these calls must follow the setGeometry
    // calls.
    Anchor(SpeedButton1, true, true);
    Anchor(SEDragging, true, false);
    Anchor(SEResizing, true, false);
    Anchor(StaticText1, true, false);
    Anchor(StaticText2, true, false);
    Anchor(BlockGS, true, false);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    Timer1->start();

    hook_ = new controls::MouseHook(this);
    using namespace std::placeholders;
    RouteMouse(this, true, true);
    for (QLabel* text : {StaticText1, StaticText2}) {
        hook_->Watch(text, std::bind(&TDraggingFrame::UnDraggableUnResizeableChildMouseDown, this, _1, _2, _3, _4, _5),
                     nullptr, std::bind(&TDraggingFrame::UnDraggableUnResizeableChildMouseMove, this, _1, _2, _3, _4));
        // Handled here in the panel's coordinates; Qt must not hand the same
        // event to the panel a second time.
        text->setAttribute(Qt::WA_NoMousePropagation);
    }
}

// Records how far w's edges lie from those of the design size; for a mode button the right gap is
// 132 - (10 + 113) = 9. An anchored edge must lie within that size, because a negative gap reads
// as not anchored.
void TDraggingFrame::Anchor(QWidget* w, bool right, bool bottom) {
    const QRect g = w->geometry();
    anchors_.push_back(
        {w, right ? kDesignWidth - (g.x() + g.width()) : -1, bottom ? kDesignHeight - (g.y() + g.height()) : -1});
}

// Left and top stay put while anchored edges keep their gaps: in a panel 200 wide a mode button
// becomes 200 - 10 - 9 = 181 wide. Too small a panel gives 0, not a negative size.
void TDraggingFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    for (const AnchoredChild& a : anchors_) {
        QRect g = a.widget->geometry();
        if (a.rightGap >= 0) g.setWidth(std::max(0, width() - g.x() - a.rightGap));
        if (a.bottomGap >= 0) g.setHeight(std::max(0, height() - g.y() - a.bottomGap));
        a.widget->setGeometry(g);
    }
}

void TDraggingFrame::RouteMouse(QWidget* w, bool presses, bool moves) {
    using namespace std::placeholders;
    // No release handler is needed: the move handlers check for the held left button themselves,
    // so an FControl left from an earlier press has no effect once the button is up.
    hook_->Watch(w,
                 presses ? controls::MouseHook::PressHandler(std::bind(
                               &TDraggingFrame::DraggableResizeableControlMouseDown, this, _1, _2, _3, _4, _5))
                         : nullptr,
                 nullptr,
                 moves ? controls::MouseHook::MoveHandler(
                             std::bind(&TDraggingFrame::DraggableResizeableControlMouseMove, this, _1, _2, _3, _4))
                       : nullptr);
}

// NewValue can run BlockGSEdit1Change through the text and turn a negative step into 1, so
// FGridStep is read back from FValue, not copied from gridStep. An unchanged text sends no signal,
// which is why the last line is needed as well.
void TDraggingFrame::OnActivate(std::int32_t borderWidth, std::int32_t gridStep, std::int32_t spinnerIncrement) {
    FBorderWidth = borderWidth;
    BlockGS->FStep = spinnerIncrement;
    BlockGS->NewValue(gridStep);
    FGridStep = BlockGS->FValue;
}

void TDraggingFrame::BlockGSEdit1Change(QObject* Sender) {
    BlockGS->Edit1Change(Sender);
    // NewValue changes the text and so re-enters this handler; the inner run finds 1 and goes no
    // deeper.
    if (BlockGS->FValue < 0) BlockGS->NewValue(1);
    FGridStep = BlockGS->FValue;
}

void TDraggingFrame::DraggingMouseMove(QWidget* Sender, Qt::MouseButtons Held, int X, int Y) {
    if (!SEDragging->Down()) return;
    controls::SetAppCursor(Qt::SizeAllCursor);
    // FControl turns null when its widget is destroyed, so Sender needs its own null test: two
    // nulls would compare equal.
    if (Timer1->isActive() || !Sender || Sender != FControl || !(Held & Qt::LeftButton)) return;
    FDeltaX = Sub32(FStartX, X);
    FDeltaY = Sub32(FStartY, Y);
    // A grid step below 1 (0 passes the spinner's check) means no grid: the
    // control follows the pointer pixel by pixel instead of dividing by it.
    const std::int64_t step = FGridStep < 1 ? 1 : FGridStep;
    if (std::llabs(FDeltaY) >= step) {
        // Division truncates towards zero, so only whole steps count. With step 10 and delta -27
        // the control goes down 20; its coordinates go with it, so the pointer then reads 7 past
        // the start and that rest counts towards the next step. The shift is relative: a control
        // off the grid isn't snapped to it.
        const std::int64_t t = Sender->y() - (FDeltaY / step) * step;
        SetTop(Sender, t < 0 ? 0 : t);
    }
    if (std::llabs(FDeltaX) >= step) {
        const std::int64_t l = Sender->x() - (FDeltaX / step) * step;
        SetLeft(Sender, l < 0 ? 0 : l);
    }
    Timer1->start();
}

void TDraggingFrame::DraggingMouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons, int X, int Y) {
    if (!SEDragging->Down() || Button != Qt::LeftButton) return;
    FControl = Sender;
    FStartX = X;
    FStartY = Y;
}

void TDraggingFrame::DraggableResizeableControlMouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons Held,
                                                         int X, int Y) {
    DraggingMouseDown(Sender, Button, Held, X, Y);
    ResizingMouseDown(Sender, Button, Held, X, Y);
}

void TDraggingFrame::DraggableResizeableControlMouseMove(QWidget* Sender, Qt::MouseButtons Held, int X, int Y) {
    DraggingMouseMove(Sender, Held, X, Y);
    ResizingMouseMove(Sender, Held, X, Y);
}

void TDraggingFrame::ResizingMouseDown(QWidget* Sender, Qt::MouseButton Button, Qt::MouseButtons, int X, int Y) {
    if (!SEResizing->Down() || Button != Qt::LeftButton) return;
    FControl = Sender;
    if (!Sender) return;
    const std::int64_t b = FBorderWidth;
    const std::int64_t w = Sender->width();
    const std::int64_t h = Sender->height();
    // The sides are tested before top and bottom, so a corner counts as a side. With a border of 4
    // and a width of 132, X from 128 up is the right edge and X below 4 the left.
    if (X > w - 1 - b)
        FEdge = 'R';
    else if (X < b)
        FEdge = 'L';
    else if (Y < b)
        FEdge = 'T';
    else if (Y > h - 1 - b)
        FEdge = 'B';
    else
        FEdge = 'N';
    if (FEdge != 'N') {
        FStartX = X;
        FStartY = Y;
    }
}

void TDraggingFrame::ResizingMouseMove(QWidget* Sender, Qt::MouseButtons Held, int X, int Y) {
    if (!SEResizing->Down() || !Sender) return;
    const std::int64_t b = FBorderWidth;
    const std::int64_t w = Sender->width();
    const std::int64_t h = Sender->height();
    // Same zones and order as in ResizingMouseDown, so without a button held the cursor shows what
    // a press here would grab.
    if (X > w - 1 - b || X < b)
        controls::SetAppCursor(Qt::SizeHorCursor);
    else if (Y < b || Y > h - 1 - b)
        controls::SetAppCursor(Qt::SizeVerCursor);
    else
        controls::RestoreAppCursor();
    if (Sender != FControl || Timer1->isActive() || !(Held & Qt::LeftButton)) return;
    FDeltaX = Sub32(FStartX, X);
    FDeltaY = Sub32(FStartY, Y);

    const std::int64_t left = Sender->x();
    const std::int64_t top = Sender->y();
    const std::int64_t minW = Sender->minimumWidth();
    const std::int64_t minH = Sender->minimumHeight();
    switch (FEdge) {
    case 'L': ResizeAxis(Sender, true, true, left, w, minW, FDeltaX, X, FStartX); break;
    case 'R': ResizeAxis(Sender, true, false, left, w, minW, FDeltaX, X, FStartX); break;
    case 'T': ResizeAxis(Sender, false, true, top, h, minH, FDeltaY, Y, FStartY); break;
    case 'B': ResizeAxis(Sender, false, false, top, h, minH, FDeltaY, Y, FStartY); break;
    default: break;
    }
    Timer1->start();
}

void TDraggingFrame::Timer1Timer(QObject*) { Timer1->stop(); }

// The labels are direct children of the panel, so adding their position gives panel coordinates:
// 5, 3 in the label at top 19 becomes 5, 22. A press at a label's end can thus grab the panel's
// edge.
void TDraggingFrame::UnDraggableUnResizeableChildMouseDown(QWidget* Sender, Qt::MouseButton Button,
                                                           Qt::MouseButtons Held, int X, int Y) {
    if (Sender)
        DraggableResizeableControlMouseDown(Sender->parentWidget(), Button, Held, X + Sender->x(), Y + Sender->y());
}

void TDraggingFrame::UnDraggableUnResizeableChildMouseMove(QWidget* Sender, Qt::MouseButtons Held, int X, int Y) {
    if (Sender) DraggableResizeableControlMouseMove(Sender->parentWidget(), Held, X + Sender->x(), Y + Sender->y());
}

}  // namespace toolpanel
