/*
 * Makes one pass over the views per kind, page then text, skipping views that are not
 * StoredViewState; a kind with no window writes nothing to the record.
 */
#include "document/editor_settings.h"
#include "document/stored_view_state.h"
#include "document/zolt_doc.h"

void CZOLTDoc::StoreViewStates(EditorSettings& settings) const {
    for (const StoredViewState::Kind kind : {StoredViewState::Kind::Page, StoredViewState::Kind::Text}) {
        for (CDocumentView* view : GetViews()) {
            const auto* window = dynamic_cast<const StoredViewState*>(view);
            if (window != nullptr && window->StoredViewKind() == kind) {
                window->StoreViewSettings(settings);
                break;
            }
        }
    }
}
