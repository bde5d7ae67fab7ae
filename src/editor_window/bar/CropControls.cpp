/*
 * Shows the size of a pending crop beside two buttons that cancel or apply it. Clicks only change
 * the model, and nothing here listens to it, so the owner must call sync() after a change to
 * refresh the readout. The model is held by a guarded pointer that is checked before each use, so
 * the controls may outlive it.
 */
#include "editor_window/bar/CropControls.h"

#include "editor/EditorModel.h"
#include "editor_window/bar/ProminentButton.h"
#include "services/Glass.h"
#include "services/SymbolIcon.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

QFont pixelFont(int size, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

} // namespace

CropControls::CropControls(EditorModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(6, 0, 6, 0);
    setMinimumHeight(30);

    m_symbol = new QLabel(this);
    m_symbol->setPixmap(
        QPixmap::fromImage(SymbolIcon::tinted(QStringLiteral("crop"), QSize(16, 16), devicePixelRatioF(), glassSecondary)));
    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("cropSize"));
    // Fixed-pitch digits, so the readout does not jitter while the rectangle is dragged.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(12);
    digits.setWeight(QFont::Medium);
    m_readout->setFont(digits);

    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("cancelCrop"));
    // The shortcut clicks the button without it having the focus. Changing the text later would
    // reset it, because setText() installs the text's own mnemonic instead.
    m_cancel->setShortcut(Qt::Key_Escape);
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->setFont(pixelFont(13, QFont::Normal));
    m_crop = new ProminentButton(QStringLiteral("Recortar"), this);
    m_crop->setObjectName(QStringLiteral("applyCrop"));
    m_crop->setFont(pixelFont(13, QFont::DemiBold));

    for (QWidget *child : {static_cast<QWidget *>(m_symbol), static_cast<QWidget *>(m_readout),
                           static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_crop)})
        m_layout->addWidget(child, 0, Qt::AlignCenter);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->setCropRect(std::nullopt);
    });
    connect(m_crop, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->applyCrop();
    });
    // Also gives the layout its first spacing, which is not set above.
    setVertical(false);
}

void CropControls::setVertical(bool vertical)
{
    // The same layout is turned in place, so the four children keep their order and connections.
    m_layout->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setSpacing(vertical ? 8 : 10);
}

QString CropControls::sizeText(QSize pixels)
{
    // A size of 640 by 480 reads "640 × 480 px".
    return QStringLiteral("%1 × %2 px").arg(pixels.width()).arg(pixels.height());
}

void CropControls::sync()
{
    if (!m_model)
        return;
    // The size that "Recortar" will cut: whole pixels, inside the image.
    const std::optional<QRect> pixels = m_model->cropPixels();
    m_readout->setText(sizeText(pixels ? pixels->size() : QSize()));
}
