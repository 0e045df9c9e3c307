// The Qt side of the program's combo boxes (combo_box.h): an editable QComboBox whose focus changes, list
// close-ups and key presses are told to the core object first.
#pragma once

#include <QComboBox>
#include <QPointer>

#include <memory>

#include "platform/api/combo_box.h"

class QtComboBoxWidget : public QComboBox {
public:
    QtComboBoxWidget(ComboBox& combo, QWidget* parent, int dropHeight);
    void hidePopup() override;

protected:
    bool event(QEvent* event) override;

private:
    ComboBox& m_combo;
};

std::unique_ptr<ComboBoxHost> CreateQtComboBoxHost(ComboBox& combo, QWidget* parent, const Rect& rect,
                                                   int dropHeight);
// The widget of a created combo (null for none).
QtComboBoxWidget* ComboBoxWidgetOf(const ComboBox& combo);
