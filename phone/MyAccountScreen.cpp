/*
 * Fetches the animator at Awake; showing and hiding are inherited from PhoneScreen.
 */
#include "phone/MyAccountScreen.h"

namespace VEL::Phone {

void MyAccountScreen::Awake() {
    InitialSetup();
}

void MyAccountScreen::InitialSetup() {
    FetchAnimator();
}

}  // namespace VEL::Phone
