#pragma once

#include <QLayout>
#include <QList>

namespace vek {

// Lays its items out left to right and wraps them onto further lines when
// the width runs out, so a row of buttons never forces its window wider
// than its widest button. Items from the trailing index on keep to the right
// edge of their line, as if a stretch stood before them.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // Items added from now on keep to the right.
    void startTrailingItems();

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items inside `rect` (only measures when `place` is false)
    // and returns the height used.
    int arrange(const QRect& rect, bool place) const;
    int spacingOrDefault() const;

    QList<QLayoutItem*> items_;
    int firstTrailing_ = -1;
};

}  // namespace vek
