#pragma once
// The pace of a walk that the mouse steers (Read-Text, replace all with display): each move towards larger
// screen coordinates shortens the pause to delay x num / den, each move back lengthens it to
// (delay + 1) x den / num, never beyond the cap, and a move against the one before starts it again.

#include <algorithm>

class MousePace {
public:
    MousePace(int start, int num, int den, int cap) : m_start(start), m_num(num), m_den(den), m_cap(cap), m_delay(start) {}

    int Delay() const { return m_delay; }

    // A move of the pointer to the coordinate (y for Read-Text, x for replace all); the first only marks it.
    void MovedTo(int coordinate) {
        if (!m_hasLast) {
            m_hasLast = true;
            m_last = coordinate;
            return;
        }
        const int direction = coordinate > m_last ? 1 : (coordinate < m_last ? -1 : 0);
        m_last = coordinate;
        if (direction == 0) {
            return;
        }
        if (m_direction != 0 && direction != m_direction) {
            m_delay = m_start;
        } else if (direction > 0) {
            m_delay = m_delay * m_num / m_den;
        } else {
            m_delay = std::min((m_delay + 1) * m_den / m_num, m_cap);
        }
        m_direction = direction;
    }

private:
    int m_start;
    int m_num;
    int m_den;
    int m_cap;
    int m_delay;
    bool m_hasLast = false;
    int m_last = 0;
    int m_direction = 0;
};
