#pragma once
// What the page window's mouse gestures ask of its component tools and drag helpers: the line and column
// under a point of a page body, the armed page component and the text-box editor. The page window keeps one.

#include <memory>

#include "platform/api/geometry.h"

class CBaseCom;
class CMainView;
class CTextBox;

class PageWindowTools {
public:
    virtual ~PageWindowTools() = default;
    // The line whose bottom reaches y (0.1 mm in the page's body); -1 when none.
    virtual int LineAtY(int y, int page) = 0;
    // The byte column of the character boundary nearest to x (0.1 mm in the body) on the line; -1 when the
    // line cannot be measured. rect (when given) receives the caret rectangle there (0.1 mm).
    virtual int ColumnAtX(int x, int line, Rect* rect) = 0;
    // The component armed for placing; null for none. Taking it disarms it.
    virtual CBaseCom* ArmedComponent() const = 0;
    virtual std::unique_ptr<CBaseCom> TakeArmedComponent() = 0;
    virtual void ArmComponent(std::unique_ptr<CBaseCom> component) = 0;
    // 1 when an editing window for the box's lines was opened.
    virtual int OpenTextBoxEditor(CTextBox& box) = 0;
};

// Answers through the page window's own drag helpers, component arming and text-box editor; tests put
// doubles in its place.
std::unique_ptr<PageWindowTools> MakeViewWindowTools(CMainView& view);
