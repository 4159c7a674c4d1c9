#pragma once

namespace VEL::Phone {

// A screen of the in-story phone: opens and closes itself with its own animation and can be
// raised above the other screens (moved to the last place among its siblings).
class IPhoneScreen {
  public:
    virtual ~IPhoneScreen() = default;
    virtual void ShowScreen() = 0;
    virtual void HideScreen() = 0;
    virtual void BringScreenToFront() = 0;
};

}  // namespace VEL::Phone
