/*
 * Ties a combo box to its platform host: Create fails while a host exists, and the id is stored
 * only once a new host was made.
 */
#include "platform/api/combo_box.h"

#include "platform/api/window.h"

ComboBox::~ComboBox() {
    Destroy();
}

bool ComboBox::Create(Window& parent, const Rect& rect, int id, int dropHeight) {
    WindowFactory* factory = CurrentWindowFactory();
    if (m_host || !factory || !parent.IsCreated()) {
        return false;
    }
    m_host = factory->CreateComboBoxHost(*this, parent, rect, dropHeight);
    if (!m_host) {
        return false;
    }
    m_id = id;
    return true;
}

void ComboBox::Destroy() {
    m_host.reset();
}
