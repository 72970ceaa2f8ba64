/*
 * Runs the Create Text dialog: font, size, extrusion, quality and style fields with a live preview
 * of the typed text. Typing text sets the width from the text's measured width scaled to the
 * height. With Lock Aspect Ratio, editing width or height recomputes the other from ratio_, which
 * RedrawPreview refreshes from the two fields on every redraw. OK stores the choices in the
 * caller's TFontInfo. InstallTextDialog gives the text tool a callback that runs this dialog
 * modally and copies its result into the request.
 */
#include "ui/TextDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "operations/CreationTool.h"

namespace brixa {

namespace {

// Empty or non-numeric text gives 0, which callers treat as unset: ratio 0, or no extrusion.
int FieldNumber(const QLineEdit* edit) {
  bool ok = false;
  const int value = edit->text().trimmed().toInt(&ok);
  return ok ? value : 0;
}

// Width of the text measured character by character.
double MeasuredWidth(const QFont& font, const QString& text) {
  // Summing advances ignores kerning; the preview bitmap is drawn the same way, so this width
  // matches the bitmap.
  const QFontMetricsF metrics(font);
  double width = 0;
  for (const QChar ch : text) width += metrics.horizontalAdvance(ch);
  return width;
}

constexpr int PreviewWidth = 320;
constexpr int PreviewHeight = 90;

}  // namespace

QStringList TfrmCreateText::FontFamilies() {
  QStringList all = QFontDatabase::families();
  // Sorted case-insensitively so names differing only in case are adjacent, and the check against
  // the last kept name drops the repeats.
  std::sort(all.begin(), all.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  QStringList families;
  for (const QString& family : all) {
    // Only smoothly scalable families are offered.
    if (!QFontDatabase::isSmoothlyScalable(family)) continue;
    if (!families.isEmpty() && QString::compare(families.last(), family, Qt::CaseInsensitive) == 0) continue;
    families.append(family);
  }
  return families;
}

TfrmCreateText::TfrmCreateText(TFontInfo& lastFont, QWidget* parent) : QDialog(parent), lastFont_(lastFont) {
  setWindowTitle(QStringLiteral("Create Text"));

  font_ = new QComboBox(this);
  font_->addItems(FontFamilies());
  // The width stays empty until text is typed.
  width_ = new QLineEdit(this);
  height_ = new QLineEdit(QStringLiteral("128"), this);
  lock_ = new QCheckBox(QStringLiteral("Lock Aspect Ratio"), this);
  lock_->setChecked(true);
  extrusion_ = new QLineEdit(QStringLiteral("32"), this);
  render3d_ = new QCheckBox(QStringLiteral("Render Extrusion (3D)"), this);
  render3d_->setChecked(true);
  quality_ = new QComboBox(this);
  quality_->addItems(
      {QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High"), QStringLiteral("Perfect")});
  bold_ = new QCheckBox(QStringLiteral("Bold"), this);
  italic_ = new QCheckBox(QStringLiteral("Italic"), this);
  text_ = new QLineEdit(this);
  preview_ = new QLabel(this);
  preview_->setFixedSize(PreviewWidth, PreviewHeight);
  preview_->setFrameShape(QFrame::Panel);
  preview_->setFrameShadow(QFrame::Sunken);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  // OK stays disabled until the text is non-empty; see TextChanged.
  ok_->setEnabled(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

  for (QLineEdit* digits : {width_, height_, extrusion_}) {
    // The filter swallows printable non-digit keys in these three fields.
    digits->installEventFilter(this);
    digits->setMaximumWidth(80);
  }

  auto* form = new QGridLayout();
  form->addWidget(new QLabel(QStringLiteral("Font"), this), 0, 0);
  form->addWidget(font_, 0, 1, 1, 3);
  form->addWidget(new QLabel(QStringLiteral("Width"), this), 1, 0);
  form->addWidget(width_, 1, 1);
  form->addWidget(new QLabel(QStringLiteral("Height"), this), 2, 0);
  form->addWidget(height_, 2, 1);
  form->addWidget(lock_, 3, 1);
  form->addWidget(new QLabel(QStringLiteral("Extrusion"), this), 1, 2);
  form->addWidget(extrusion_, 1, 3);
  form->addWidget(render3d_, 2, 2, 1, 2);
  form->addWidget(new QLabel(QStringLiteral("Quality"), this), 3, 2);
  form->addWidget(quality_, 3, 3);
  auto* style = new QGroupBox(QStringLiteral(" Style "), this);
  auto* styleLayout = new QHBoxLayout(style);
  styleLayout->addWidget(bold_);
  styleLayout->addWidget(italic_);
  form->addWidget(style, 4, 0, 1, 4);
  form->addWidget(new QLabel(QStringLiteral("Text"), this), 5, 0);
  form->addWidget(text_, 5, 1, 1, 3);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(preview_, 0, Qt::AlignHCenter);
  layout->addLayout(buttons);

  // The last confirmed choices, except the width.
  if (!lastFont_.FontName.empty()) {
    // A case-insensitive exact match; an unknown name keeps the first family.
    const int index = font_->findText(QString::fromStdString(lastFont_.FontName), Qt::MatchFixedString);
    if (index >= 0) font_->setCurrentIndex(index);
    // The width is not restored; TextChanged recomputes it from the text.
    height_->setText(QString::number(lastFont_.ScaleY));
    extrusion_->setText(QString::number(lastFont_.Depth));
    // A depth of 0 means no extrusion: the box is unchecked and the field disabled.
    render3d_->setChecked(lastFont_.Depth != 0);
    extrusion_->setEnabled(lastFont_.Depth != 0);
    // An out-of-range quality keeps Low; bit 1 of Style is bold, bit 2 italic.
    if (lastFont_.Quality >= 0 && lastFont_.Quality < quality_->count()) quality_->setCurrentIndex(lastFont_.Quality);
    bold_->setChecked(lastFont_.Style & 1);
    italic_->setChecked(lastFont_.Style & 2);
  }

  connect(font_, &QComboBox::currentIndexChanged, this, [this] { RedrawPreview(); });
  connect(bold_, &QCheckBox::toggled, this, [this] { RedrawPreview(); });
  connect(italic_, &QCheckBox::toggled, this, [this] { RedrawPreview(); });
  connect(text_, &QLineEdit::textChanged, this, [this] { TextChanged(); });
  // Width and height react to textEdited, which setText does not emit, so code that fills one
  // field never triggers the other's handler.
  connect(width_, &QLineEdit::textEdited, this, [this] { WidthEdited(); });
  connect(height_, &QLineEdit::textEdited, this, [this] { HeightEdited(); });
  // Extrusion is checked only when the field is left or Enter is pressed; a value of 0 unchecks
  // Render Extrusion.
  connect(extrusion_, &QLineEdit::editingFinished, this, [this] { ExtrusionLeft(); });
  connect(render3d_, &QCheckBox::toggled, this, [this](bool on) { Render3DToggled(on); });
  connect(ok_, &QPushButton::clicked, this, [this] { Accept(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The first redraw sets ratio_ from the starting fields before the dialog size is fixed and
  // centred on its screen.
  RedrawPreview();
  text_->setFocus();
  setFixedSize(sizeHint());
  if (const QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());
}

TfrmCreateText::~TfrmCreateText() {
  // Leaving a focused field while the dialog is deleted must not reach the
  // handlers of a half-destroyed dialog.
  for (QObject* control : std::initializer_list<QObject*>{font_, width_, height_, lock_, extrusion_, render3d_,
                                                          quality_, bold_, italic_, text_, ok_})
    control->disconnect(this);
}

QFont TfrmCreateText::PreviewFont() const {
  QFont font(font_->currentText());
  // PreviewFontSize is both the preview's pixel size and the divisor TextChanged scales by.
  font.setPixelSize(PreviewFontSize);
  font.setBold(bold_->isChecked());
  font.setItalic(italic_->isChecked());
  return font;
}

QString TfrmCreateText::Text() const { return text_->text(); }

TFontInfo TfrmCreateText::FontDescription() const {
  TFontInfo font;
  font.FontName = font_->currentText().toStdString();
  font.ScaleX = FieldNumber(width_);
  font.ScaleY = FieldNumber(height_);
  font.Depth = FieldNumber(extrusion_);
  font.Style = (bold_->isChecked() ? 1 : 0) | (italic_->isChecked() ? 2 : 0);
  font.Quality = quality_->currentIndex();
  return font;
}

void TfrmCreateText::TextChanged() {
  const double measured = MeasuredWidth(PreviewFont(), text_->text());
  {
    const QSignalBlocker blocker(width_);
    // With PreviewFontSize P, width = round(measured × height / P); a measured 200 with height 128
    // and P = 50 gives 512.
    width_->setText(QString::number(std::lround(measured * FieldNumber(height_) / PreviewFontSize)));
  }
  ok_->setEnabled(!text_->text().isEmpty());
  // The redraw also updates ratio_ from the new width.
  RedrawPreview();
}

void TfrmCreateText::WidthEdited() {
  // Height = round(width / ratio): width 300 at ratio 2.5 gives 120. A ratio of 0, from a height
  // of 0 at the last redraw, leaves height alone.
  if (lock_->isChecked() && ratio_ != 0) {
    const QSignalBlocker blocker(height_);
    height_->setText(QString::number(std::lround(FieldNumber(width_) / ratio_)));
  }
  RedrawPreview();
}

void TfrmCreateText::HeightEdited() {
  if (lock_->isChecked() && ratio_ != 0) {
    const QSignalBlocker blocker(width_);
    // Width = round(height × ratio): 120 at ratio 2.5 gives 300.
    width_->setText(QString::number(std::lround(FieldNumber(height_) * ratio_)));
  }
  RedrawPreview();
}

void TfrmCreateText::ExtrusionLeft() { render3d_->setChecked(FieldNumber(extrusion_) != 0); }

void TfrmCreateText::Render3DToggled(bool on) {
  // Turning on focuses the field for a value; turning off writes 0 so FontDescription reports no
  // depth.
  extrusion_->setEnabled(on);
  if (on) {
    extrusion_->setFocus();
  } else {
    const QSignalBlocker blocker(extrusion_);
    extrusion_->setText(QStringLiteral("0"));
  }
}

void TfrmCreateText::RedrawPreview() {
  const int width = FieldNumber(width_);
  const int height = FieldNumber(height_);
  // 0 when height is 0, which turns off both the locked recomputation and the fitting below.
  ratio_ = height == 0 ? 0.0 : double(width) / double(height);

  // The text drawn into a bitmap measured character by character ...
  const QFont font = PreviewFont();
  const QFontMetricsF metrics(font);
  const QColor face = palette().color(QPalette::Button);
  const QString text = text_->text();
  // At least 1 x 1, so an empty text still gives a valid image.
  const int bitmapWidth = std::max(1, int(std::ceil(MeasuredWidth(font, text))));
  const int bitmapHeight = std::max(1, int(std::ceil(metrics.height())));
  previewImage_ = QImage(bitmapWidth, bitmapHeight, QImage::Format_RGB32);
  previewImage_.fill(face);
  {
    QPainter painter(&previewImage_);
    painter.setFont(font);
    painter.setPen(Qt::black);
    double x = 0;
    for (const QChar ch : text) {
      // Each character sits at its own advance with the baseline at the ascent, matching
      // MeasuredWidth.
      painter.drawText(QPointF(x, metrics.ascent()), QString(ch));
      x += metrics.horizontalAdvance(ch);
    }
  }

  // ... stretched into the picture, 2 pixels inset, in the width : height
  // proportion of the two fields.
  QImage picture(preview_->width(), preview_->height(), QImage::Format_RGB32);
  picture.fill(face);
  if (!text.isEmpty()) {
    const QRectF area(2, 2, picture.width() - 4, picture.height() - 4);
    QRectF target = area;
    // The target keeps the area's full height and narrows when the area is wider than ratio_, else
    // it keeps the full width and lowers. An area of 316 x 86 with ratio_ 2 gives 172 x 86,
    // anchored at the top left; with ratio_ 0 the bitmap fills the whole area.
    if (ratio_ > 0) {
      if (area.width() / area.height() > ratio_)
        target.setWidth(area.height() * ratio_);
      else
        target.setHeight(area.width() / ratio_);
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, previewImage_);
  }
  preview_->setPixmap(QPixmap::fromImage(picture));
}

void TfrmCreateText::Accept() {
  // Saved before closing so the next dialog opens with these choices; Cancel keeps the old ones.
  lastFont_ = FontDescription();
  accept();
}

bool TfrmCreateText::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == width_ || watched == height_ || watched == extrusion_)) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    // Only single printable non-digit characters are swallowed; digits, editing keys and shortcuts
    // pass, and a minus sign cannot be typed.
    if (typed.size() == 1 && typed[0].isPrint() && !typed[0].isDigit()) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void InstallTextDialog(QWidget* parent, TFontInfo* lastFont) {
  // Fallback kept for the program's lifetime when no TFontInfo is given; its empty name makes the
  // dialog start with its defaults.
  static TFontInfo ownFont = [] {
    TFontInfo font;
    font.FontName.clear();
    return font;
  }();
  TFontInfo* font = lastFont ? lastFont : &ownFont;
  // QPointer gives the dialog a null parent, not a dangling one, if the parent is deleted before
  // the tool asks.
  QPointer<QWidget> owner(parent);
  TPrimitiveTextCreator::SetTextDialog([owner, font](TTextRequest& request) {
    TfrmCreateText dialog(*font, owner.data());
    // Cancel returns false and leaves the request untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    request.Text = dialog.Text().toStdString();
    // Read after exec returns, while the dialog still exists on the stack.
    request.Font = dialog.FontDescription();
    return true;
  });
}

}  // namespace brixa
