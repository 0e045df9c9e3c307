// The colour dialog on Qt. A test hook may answer in place of the user.
#pragma once

#include <functional>

#include "platform/api/dialog_color.h"

class QtColorDialogService : public ColorDialogService {
public:
    using TestHook = std::function<std::optional<ColorRef>(const ColorDialogRequest&)>;
    std::optional<ColorRef> Show(const ColorDialogRequest& request) override;
    void SetTestHook(TestHook hook) { m_hook = std::move(hook); }

private:
    TestHook m_hook;
};
