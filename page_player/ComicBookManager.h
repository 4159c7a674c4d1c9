#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
struct ArgRange;
}  // namespace Platform

namespace Veltrane {

// The book of the page player: knows the page scenes in reading order, remembers the page
// last opened, and opens pages through the loader. Lives across scene loads; copies in
// later scenes remove themselves.
class ComicBookManager : public Platform::Component {
  public:
    static inline Platform::Ref<ComicBookManager> reference;

    std::vector<std::string> pageNames;
    bool autoConfigNames = false;

    void Awake() override;

    void InitialSetup();
    // pageNum counts from 1; numbers outside the book are ignored.
    void OpenPage(int pageNum);
    void OpenNextPage();
    void OpenPrevPage();
    void GetPageControlInfo(bool& isPrevPageAvailable, bool& isNextPageAvailable) const;

    int CurrentPageIndex() const { return currentPageIndex; }
    int MaxBookPages() const { return maxBookPages; }

    // Editor-time rule: with autoConfigNames, the pages are named "ComicsPage-1", ...
    void OnValidate();
    void CheckScene(Platform::CheckContext& context) const;
    // The pages OpenPage takes, for the load-time check of its calls.
    Platform::ArgRange PageRange(const Platform::CheckContext& context) const;

  private:
    void LoadPage(int index);

    int currentPageIndex = -1;
    int maxBookPages = 0;
};

}  // namespace Veltrane
