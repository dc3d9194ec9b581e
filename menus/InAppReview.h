#pragma once
// The platform's in-app review: asks the review service for a flow, then launches it. The
// prompt is already closed when this runs; a failing step ends it quietly.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

// The platform review client of one flow.
class ReviewManager {
public:
    struct Result {
        bool ok = false;
    };
    Result RequestReviewFlow();
    Result LaunchReviewFlow();
};

class InAppReview : public Component {
public:
    std::unique_ptr<ReviewManager> _reviewManager;

    static inline Ref<InAppReview> Instance;

    void Awake() override;
    void OnDestroy() override;

    void ShowInGameRating();
    void UnblockAppOpen() {}  // the hook where a host app would lift its ad block

    static void Reflect(Reflector<InAppReview>& r);

private:
    Sequence RequestReview();
};

}  // namespace tt
