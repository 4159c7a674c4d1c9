#pragma once

#include "phone/PhoneScreen.h"

namespace VEL::Phone {

// The reader's account screen of the phone: shown and closed by its animation only.
class MyAccountScreen : public PhoneScreen {
  public:
    void Awake() override;
    void InitialSetup();
};

}  // namespace VEL::Phone
