#pragma once
// While an object of this class lives, CZOLTDoc::ReplaceBytes rebuilds and stores every line it changes (no
// write in place) and CZOLTDoc::ExchangeCellText lists the cells of every row text it has not met byte for
// byte (no taking over the cells of a row of the same shape): the literal steps the tests compare the short
// cuts with, on the same thread.
class LiteralEditSteps {
public:
    LiteralEditSteps() : m_previous(theActive) { theActive = true; }
    ~LiteralEditSteps() { theActive = m_previous; }
    LiteralEditSteps(const LiteralEditSteps&) = delete;
    LiteralEditSteps& operator=(const LiteralEditSteps&) = delete;
    static bool Active() { return theActive; }

private:
    static inline thread_local bool theActive = false;
    bool m_previous;
};
