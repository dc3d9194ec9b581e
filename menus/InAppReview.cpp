/*
 * Runs the platform's review prompt as a coroutine: request, wait a frame, launch, wait a frame,
 * then call UnblockAppOpen a second later. Instance gives other code access to the latest
 * component to wake.
 */
#include "menus/InAppReview.h"

#include "engine/platform/Platform.h"
#include "engine/reflect/Reflect.h"

namespace tt {

ReviewManager::Result ReviewManager::RequestReviewFlow() {
    Platform::RequestReview();
    return {true};
}

ReviewManager::Result ReviewManager::LaunchReviewFlow() {
    Platform::LaunchReview();
    return {true};
}

void InAppReview::Awake() { Instance = this; }

void InAppReview::OnDestroy() {
    // A newer component may already have taken Instance in its Awake; only the current holder may
    // clear it.
    if (Instance.get() == this) Instance = nullptr;
}

void InAppReview::ShowInGameRating() { StartSequence(RequestReview()); }

Sequence InAppReview::RequestReview() {
    // A new run replaces the client of the previous one.
    _reviewManager = std::make_unique<ReviewManager>();
    // Each platform answer arrives on a later frame, as a real review service's would.
    ReviewManager::Result info = _reviewManager->RequestReviewFlow();
    co_await NextFrame();
    if (!info.ok) co_return;
    ReviewManager::Result launched = _reviewManager->LaunchReviewFlow();
    co_await NextFrame();
    if (!launched.ok) co_return;
    co_await Wait(1.0);
    UnblockAppOpen();
}

void InAppReview::Reflect(Reflector<InAppReview>& r) {
    r.op("ShowInGameRating", &InAppReview::ShowInGameRating).staticField("Instance", &InAppReview::Instance);
}

TT_COMPONENT(InAppReview);

}  // namespace tt
