// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialog on a template: owner, size, colours, the data exchange on open and OK.
#include "dialog.h"

#include "dialogunits.h"
#include "messagebox.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

void ApplyDialogColours(QWidget* pDialog) {
    QPalette pal = pDialog->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::Button, QColor(192, 192, 192));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(role, Qt::black);
    pDialog->setPalette(pal);
    pDialog->setAutoFillBackground(true);
}

namespace {
// Goes with its window should that be deleted first.
QPointer<QWidget> g_pDefaultOwner;

QWidget* OwnerOf(QWidget* pParent) {
    return pParent ? pParent : g_pDefaultOwner.data();
}

// The raised border of a dialog that draws its own caption bar.
constexpr int kBorder = 2;

// Whether the toolkit draws the title bars itself, as on Wayland without
// server-side decorations: there the owner's frame is the toolkit's.
bool ToolkitDrawsTitleBars(const QWidget* pOwner) {
    if (!pOwner || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    const QWindow* pWindow = pOwner->window()->windowHandle();
    return pWindow && pWindow->frameMargins().top() > 0;
}

// The toolkit's own title bar has minimise, maximise and close buttons
// whatever the window asks for, so such a dialog draws its own: the caption,
// a close button only with a system menu, and a press on it moves the window.
class CCaptionBar : public QWidget {
public:
    CCaptionBar(QDialog* pDialog, const QString& caption, bool bClose) : QWidget(pDialog) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0, 0, 128));
        pal.setColor(QPalette::WindowText, Qt::white);
        setPalette(pal);
        setAutoFillBackground(true);
        auto* pLayout = new QHBoxLayout(this);
        pLayout->setContentsMargins(4, 2, 2, 2);
        auto* pCaption = new QLabel(caption, this);
        QFont font = pCaption->font();
        font.setBold(true);
        pCaption->setFont(font);
        pLayout->addWidget(pCaption, 1);
        if (bClose) {
            auto* pClose = new QToolButton(this);
            ApplyDialogColours(pClose);
            pClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
            pClose->setFocusPolicy(Qt::NoFocus);
            pClose->setAccessibleName(QStringLiteral("Close"));
            connect(pClose, &QToolButton::clicked, pDialog, &QDialog::reject);
            pLayout->addWidget(pClose);
        }
        setFixedSize(pDialog->width(), pCaption->sizeHint().height() + 8);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }
};
} // namespace

void CDialog::SetDefaultOwner(QWidget* pOwner) {
    g_pDefaultOwner = pOwner;
}

CDialog::CDialog(QWidget* pParent, const QString& caption, int cxDu, int cyDu, bool bSysMenu,
                 int xDu, int yDu)
    : QDialog(OwnerOf(pParent)), m_ptTemplate(DluToPixelsX(xDu), DluToPixelsY(yDu)) {
    const bool bOwnCaption = ToolkitDrawsTitleBars(parentWidget());
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (bOwnCaption)
        flags |= Qt::FramelessWindowHint; // which a close button hint would undo
    else if (bSysMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(caption);
    setFont(DialogFont());
    setFixedSize(DluToPixelsX(cxDu), DluToPixelsY(cyDu));
    ApplyDialogColours(this);
    if (bOwnCaption)
        m_pCaption = new CCaptionBar(this, caption, bSysMenu);
}

int CDialog::DoModal() {
    MoveToTemplatePlace();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDialog::MoveToTemplatePlace() {
    QWidget* pOwner = parentWidget();
    if (!pOwner || !pOwner->isVisible())
        return; // no owner on screen: the window system places it
    auto* pMain = qobject_cast<QMainWindow*>(pOwner);
    const QWidget* pClient = pMain && pMain->centralWidget() ? pMain->centralWidget() : pOwner;
    QPoint pt = pClient->mapToGlobal(QPoint(0, 0)) + m_ptTemplate;
    // Kept whole on the owner's screen.
    if (const QScreen* pScreen = pOwner->screen()) {
        const QRect area = pScreen->availableGeometry();
        pt.setX(std::max(area.left(), std::min(pt.x(), area.right() + 1 - width())));
        pt.setY(std::max(area.top(), std::min(pt.y(), area.bottom() + 1 - height())));
    }
    move(pt);
}

void CDialog::DoDataExchange(bool) {}

void CDialog::accept() {
    UpdateData(true);
    QDialog::accept();
}

void CDialog::showEvent(QShowEvent* e) {
    // The controls receive the members once, as the dialog first opens.
    if (!m_bInitialised) {
        m_bInitialised = true;
        if (m_pCaption) {
            // The template's client area goes below the caption bar, all
            // inside a raised border.
            m_ptClient = QPoint(kBorder, kBorder + m_pCaption->height());
            for (QWidget* pChild : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (pChild != m_pCaption && !pChild->isWindow())
                    pChild->move(pChild->pos() + m_ptClient);
            setFixedSize(width() + 2 * kBorder, height() + m_ptClient.y() + kBorder);
            m_pCaption->move(kBorder, kBorder);
            m_pCaption->raise();
        }
        UpdateData(false);
    }
    QDialog::showEvent(e);
}

void CDialog::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    if (!m_pCaption)
        return;
    // Two lines on each side, lit from the top left.
    QPainter p(this);
    const auto frame = [&p](QRect r, QColor lit, QColor shade) {
        p.setPen(lit);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(shade);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    };
    frame(rect(), QColor(223, 223, 223), Qt::black);
    frame(rect().adjusted(1, 1, -1, -1), Qt::white, QColor(128, 128, 128));
}

void CDialog::keyPressEvent(QKeyEvent* e) {
    // Only a control that takes no text passes a letter on to here.
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        !e->text().isEmpty()) {
        const QKeySequence withAlt(
            QKeyCombination(Qt::ALT, Qt::Key(e->text().at(0).toUpper().unicode())));
        for (QAbstractButton* pButton : findChildren<QAbstractButton*>()) {
            if (pButton->isVisible() && pButton->isEnabled() &&
                QKeySequence::mnemonic(pButton->text()) == withAlt) {
                pButton->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(e);
}
