/*
 * Copies myData into whichever widgets are set when SetDetail is called, and on a click hands a
 * non-empty path to MoreGameData's https-only opener.
 */
#include "services/MoreGamesList.h"

#include "services/MoreGameData.h"

namespace Ostrel {

VORNEK_REFLECT(MoreGamesList, FIELD(title), FIELD(icon), FIELD(Download), METHOD(SetDetail), METHOD(OnButtonClick));

void MoreGamesList::SetDetail() {
    if (title) title->text = myData.name;
    if (icon) icon->sprite = myData.sprite;
}

void MoreGamesList::OnButtonClick() {
    if (myData.path.empty()) return;
    MoreGameData::OpenStoreAddress(myData.path);
}

}  // namespace Ostrel
