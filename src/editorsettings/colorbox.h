#pragma once

#include <QComboBox>

// A colour choice: the 42 named colours, each drawn with a framed swatch and its name ("clNone"
// without a swatch). A colour the list lacks is offered as one more entry, named by its value.
class TColorBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int SwatchSize = 12;
    static constexpr int TextLeft = 20;

    explicit TColorBox(QWidget *parent = nullptr);

    // The stored value of the chosen colour.
    int colorValue() const;
    void setColorValue(int value);

signals:
    // The user (or setColorValue) chose another colour.
    void colorChosen();

protected:
    void paintEvent(QPaintEvent *event) override;
};
