// ui/driver_dialog.h — the display-driver selection dialog (dialog 102): the displays in
// a combo box, the first selected; "OK" ends it with the selected position, "ｷｬﾝｾﾙ" with
// -1.  Drawn with Dear ImGui inside the port's ImGui frame hook, centred in the window.
#pragma once

#include <string>
#include <vector>

namespace ui {

class DriverDialog {
public:
    explicit DriverDialog(const std::vector<std::u16string>& names);
    // Draws the dialog for one frame.
    void Draw();
    bool Done() const { return m_bDone; }
    // The chosen position, or -1 for cancel.
    int Result() const { return m_nResult; }

private:
    std::vector<std::string> m_names;   // UTF-8 for ImGui
    int m_nSelected = 0;
    int m_nResult = -1;
    bool m_bDone = false;
};

}  // namespace ui
