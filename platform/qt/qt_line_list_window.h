// A read-only document window that lists the lines of a text (GBK, drawn through the codec) in a
// fixed-pitch font, with a vertical scroll bar.
#pragma once

#include <QAbstractScrollArea>

#include <string_view>

// The lines a list window shows: each line's first byte (the line-kind byte) is not shown.
class LineListSource {
public:
    virtual ~LineListSource() = default;
    virtual int LineCount() const = 0;
    // Valid until the lines change.
    virtual std::string_view LineAt(int index) const = 0;
};

class QtLineListWindow : public QAbstractScrollArea {
    Q_OBJECT

public:
    QtLineListWindow(const LineListSource& source, QWidget* parent = nullptr);
    const LineListSource& Source() const { return m_source; }
    // Follows a change of the lines.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const LineListSource& m_source;
};
