#include "phone/PhoneManager.h"

namespace VEL::Phone {

void PhoneManager::Start() {
    InitialSetup();
}

void PhoneManager::InitialSetup() {
    if (showNewAccountAtStart) {
        newAccountScreen->SetActive(true);
        chatScreen->SetActive(false);
        chatListScreen->SetActive(false);
        myAccountScreen->SetActive(false);
        modeFooter->SetActive(false);
    } else {
        newAccountScreen->SetActive(false);
        chatScreen->SetActive(false);
        chatListScreen->SetActive(true);
        myAccountScreen->SetActive(false);
        modeFooter->SetActive(true);
    }
}

}  // namespace VEL::Phone
