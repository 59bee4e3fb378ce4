// The lock-key indicators of a frame's status bar. Their state is the one
// the layer tracks from the key events of the thread (mfc/keyboard.h); the
// layer asks the platform nothing about lock keys.
#include <mfc/frame.h>
#include <mfc/keyboard.h>
#include <mfc/resource.h>

namespace {

const bool registered = [] {
    AfxRegisterStrings(LANG_ENGLISH_US,
                       {{ID_INDICATOR_CAPS, "CAP"},
                        {ID_INDICATOR_NUM, "NUM"},
                        {ID_INDICATOR_SCRL, "SCRL"},
                        {ID_INDICATOR_OVR, "OVR"}});
    return true;
}();

} // namespace

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* cmdUI)
{
    int key = 0;
    switch (cmdUI->m_nID) {
    case ID_INDICATOR_CAPS: key = VK_CAPITAL; break;
    case ID_INDICATOR_NUM: key = VK_NUMLOCK; break;
    case ID_INDICATOR_SCRL: key = VK_SCROLL; break;
    default: cmdUI->ContinueRouting(); return;
    }
    cmdUI->Enable((GetKeyState(key) & 1) != 0);
}
