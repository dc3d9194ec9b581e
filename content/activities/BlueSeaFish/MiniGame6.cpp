/*
 * Turns taps into matched pairs of fish and runs the timed celebration, removal and bobbing that
 * follow. FixedUpdate swims the fish and hands new touches to Tap, which keeps the first pick in
 * snapFishObj1 until a second pick either clears both or goes to Match. Match stops the tracked
 * sequences and freezes the swim through isDancing; 2.4 s later playCelebrationMusic removes the
 * pair and starts the bobbing again. A fish's state sits in flags on its AnimationController and
 * SpriteController, shared by all these steps. Sequences hold a Ref and look the fish up again
 * after waiting, since it may be gone.
 */
#include "content/activities/BlueSeaFish/MiniGame6.h"

#include <algorithm>

#include "app/Catalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/SettingsStore.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/AnimationController.h"
#include "kit/SpriteController.h"
#include "menus/activeGameMini.h"
#include "shell/AppManager.h"

namespace tt {

namespace {
AnimationController* Frames(GameObject* fish) { return fish ? fish->GetComponent<AnimationController>() : nullptr; }
SpriteController* Mover(GameObject* fish) { return fish ? fish->GetComponent<SpriteController>() : nullptr; }
// Facing is the yaw alone: 0 looks right, 180 left. The sign is dropped first, so -180 counts as
// 180 and -10 as 10; exactly 90 or 270 counts as left.
bool FacesRight(const GameObject* fish) {
    float y = std::fmod(std::fabs(fish->localEulerAngles.y), 360.f);
    return y < 90 || y > 270;
}
void SetColliders(const std::vector<Ref<GameObject>>& fish, bool on) {
    for (auto& f : fish)
        if (GameObject* g = f.get())
            if (auto* c = g->GetComponent<Collider2D>()) c->setEnabled(on);
}
// The hint has to be the fish's first child; a fish without children is left as it is.
void ShowHint(GameObject* fish, bool shown) {
    if (GameObject* hint = fish ? fish->GetChild(0) : nullptr) hint->SetActive(shown);
}
}  // namespace

// Must choose its counter by the same test as AddRemoval, or the two would work on different
// counts.
int MiniGame6::RemovalCount() const {
    const AppManager* app = AppManager::Instance.get();
    return app ? app->MiniGameSixLevelCount : localRemovals_;
}

void MiniGame6::AddRemoval() {
    if (AppManager* app = AppManager::Instance.get()) ++app->MiniGameSixLevelCount;
    else ++localRemovals_;
}

// Only sequences started through here are stopped by the next match. One that has to run to its
// end, such as a shrink, goes straight to StartSequence.
JobId MiniGame6::Track(Sequence s) {
    JobId id = StartSequence(std::move(s));
    stoppable_.push_back(id);
    return id;
}

// Keeps taps on other colliders, and on nothing at all, out of the game; a fish that Forget has
// dropped no longer counts either.
bool MiniGame6::IsFish(GameObject* go) const {
    return go && std::any_of(fishes.begin(), fishes.end(), [go](const Ref<GameObject>& f) { return f.get() == go; });
}

Camera* MiniGame6::Cam() const { return mainCamera ? mainCamera.get() : activeGameMini::HubCamera(); }

void MiniGame6::SetOrtho(float size) {
    if (Camera* cam = Cam()) cam->orthographicSize = size;
}

void MiniGame6::OnEnable() {
    ProgressCount = 6;
    if (Text* t = count.get()) t->text = "6";
    DivderToAdd = 1.f / 6;
    endCount = 12;
    if (SettingsStore::GetInt(Keys::FishTutorial) != 0) {
        IsTutorialEnded = true;
    } else if (!fish1Set.empty()) {
        // All fish go deaf to taps, then the pair at one random index is switched on again. If
        // fish2Set is shorter than fish1Set, the missing partner is null and skipped. Match gives
        // every listed fish its collider back.
        SetColliders(fishes, false);
        int i = Random::Range(0, static_cast<int>(fish1Set.size()));
        for (GameObject* f : {fish1Set[static_cast<size_t>(i)].get(),
                              i < static_cast<int>(fish2Set.size()) ? fish2Set[static_cast<size_t>(i)].get() : nullptr}) {
            if (!f) continue;
            if (auto* c = f->GetComponent<Collider2D>()) c->setEnabled(true);
            ShowHint(f, true);
        }
    }
    mainCamera = activeGameMini::HubCamera();
    for (Canvas* c : {Canvas_temp.get(), Canvas_temp1.get()})
        if (c) c->worldCamera = mainCamera;
    SetOrtho(kOrthoSize);
    // Sets the size again a moment later, overriding whatever else changed the shared camera in
    // between.
    Invoke([this] { SetOrtho(kOrthoSize); }, 0.1);
}

void MiniGame6::Start() {
    AppManager* app = AppManager::Instance.get();
    // Without an AppManager this is false, so both sources are muted.
    bool audio = app && app->isAudioOn == 1;
    for (AudioSource* a : {BGMAudioSource.get(), audioSource.get()})
        if (a) a->setMute(!audio);
    if (app) {
        app->isLevelCompleted = false;
        app->MiniGamePlayingStatus = 6;
        app->MiniGameSixLevelCount = 0;
    } else {
        Log::warn("fish game: no AppManager; sound stays muted and the counts are kept here");
    }
    // The local count is cleared along with the AppManager's, so whichever RemovalCount reads
    // starts at 0.
    localRemovals_ = 0;
    SettingsStore::SetInt(Keys::MiniGamePlayingStatus, 6);
    SettingsStore::SetInt(Keys::MiniGameSixLevelCount, 0);
    moveObjects();
    // The object comes in as a parameter, not a capture: the lambda is a temporary that dies after
    // this statement, while a coroutine's parameters are copied into its frame and survive the
    // wait.
    StartSequence([](MiniGame6* self) -> Sequence {
        co_await Wait(1);
        self->SetOrtho(kOrthoSize);
    }(this));
    isDancing = false;
}

// Swims each fish along its facing and turns it round at x = 12 or -12. A movingSpeed of 2 gives
// 1.4 units a second, so one crossing of 24 units takes about 17 s. Nothing swims while isDancing
// is set, but taps are still read.
void MiniGame6::FixedUpdate() {
    const float dt = Time::deltaTime;
    if (!isDancing) {
        for (auto& f : fishes) {
            GameObject* fish = f.get();
            SpriteController* mover = Mover(fish);
            if (!fish || !mover) continue;
            float speed = 0.7f * static_cast<float>(mover->movingSpeed);
            Vec3& p = fish->localPosition;
            if (FacesRight(fish)) {
                if (p.x < kEdge) p.x += speed * dt;
                else fish->localEulerAngles.y = 180;
            } else {
                if (p.x > -kEdge) p.x -= speed * dt;
                else fish->localEulerAngles.y = 0;
            }
        }
    }
    // The fixed step's own touch records: every tap begins in exactly one step.
    if (AppManager* app = AppManager::Instance.get(); app && app->isLevelCompleted) return;
    for (const Touch& t : Input::touches()) {
        if (t.phase != TouchPhase::Began) continue;
        Tap(t.position);
        // A tap may switch this component off; the remaining touches of the step are then dropped.
        if (!isActiveAndEnabled()) return;
    }
}

// Two flags tell how a fish stands. Both isDragging and isFishGaught set: it is the current pick,
// and tapping it again does nothing. Only isDragging set: it is matched and waits for removal.
// Neither set: it is free to be picked.
void MiniGame6::Tap(Vec2 screen) {
    Camera* cam = Cam();
    if (!cam) return;
    Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    Collider2D* hit = Physics2D::OverlapPoint({w.x, w.y});
    GameObject* fish = hit ? hit->gameObject() : nullptr;
    if (!IsFish(fish)) return;
    AnimationController* fishFlags = Frames(fish);
    if (!fishFlags) return;
    if (!IsTutorialEnded) ShowHint(fish, false);
    if (fishFlags->isFishGaught) return;
    GameObject* first = snapFishObj1.get();
    if (!first) {
        // A matched fish waiting for removal can't open a new pair.
        if (fishFlags->isDragging) return;
        snapFishObj1 = fish;
        fishFlags->isDragging = fishFlags->isFishGaught = true;
        Pulse(fish);
        return;
    }
    AnimationController* firstFlags = Frames(first);
    if (!fishFlags->isDragging) {
        snapFishObj2 = fish;
        fishFlags->isDragging = fishFlags->isFishGaught = true;
        // Pulses before the tags are compared, so a wrong second pick answers the tap too.
        Pulse(fish);
        if (fish->tag != first->tag) {
            // A mismatch frees both fish and empties both picks, so the next tap starts a new
            // pair. The pulses play on.
            fishFlags->isDragging = fishFlags->isFishGaught = false;
            if (firstFlags) firstFlags->isDragging = firstFlags->isFishGaught = false;
            snapFishObj1 = snapFishObj2 = nullptr;
        } else {
            Match(first, fish);
        }
        return;
    }
    // A matched fish not yet removed: it lets go and pulses with the first fish's rest scale.
    fishFlags->isDragging = false;
    // While its pulse flags are still set nothing more happens, and the first pick stays selected.
    if (fishFlags->isObjGetScalling || fishFlags->objScallingCount > 0) return;
    Vec3 rest = first->localScale;
    Pulse(fish, &rest);
    if (firstFlags) firstFlags->isDragging = firstFlags->isFishGaught = false;
    snapFishObj1 = nullptr;
}

// A fish already pulsing is refused: its enlarged scale, say 1.2, would otherwise be taken as the
// rest scale and the fish would stay too big. A caller that knows the rest scale passes it in.
void MiniGame6::Pulse(GameObject* fish, const Vec3* restScale) {
    AnimationController* flags = Frames(fish);
    if (!flags || flags->isObjGetScalling || flags->objScallingCount > 0) return;
    flags->isObjGetScalling = true;
    dragObjScale = restScale ? *restScale : fish->localScale;
    Track(PulseSeq(fish));
}

// Two rounds of growing and shrinking, 0.1 s each way, so about 0.4 s in all: a rest scale of 1
// goes to 1.25 and back twice, with z unchanged. The flags are cleared only at the end; when a
// match cuts the pulse short, removeMatchedFishes clears them for the matched pair.
Sequence MiniGame6::PulseSeq(Ref<GameObject> fish) {
    for (int round = 0; round < 2; ++round) {
        if (AnimationController* flags = Frames(fish.get())) ++flags->objScallingCount;
        for (int leg = 0; leg < 2; ++leg) {
            if (!fish.get()) co_return;
            Vec3 to = leg == 0 ? Vec3{dragObjScale.x + 0.25f, dragObjScale.y + 0.25f, dragObjScale.z} : dragObjScale;
            co_await ScaleOver(fish, to, 0.1f);
        }
    }
    if (AnimationController* flags = Frames(fish.get())) {
        flags->objScallingCount = 0;
        flags->isObjGetScalling = false;
    }
}

// Starts the celebration and books what follows it. The two fish are only marked here with
// isCollided; removeMatchedFishes acts on the mark 2.4 s later.
void MiniGame6::Match(GameObject* a, GameObject* b) {
    if (AudioSource* fx = audioSource.get()) {
        fx->Stop();
        // The music is turned down under the match sound; playCelebrationMusic brings it back to
        // 0.5.
        if (BGMAudioSource) BGMAudioSource->setVolume(0.15f);
        if (fx->enabled() && SoundEffectsClips.size() > 1 && SoundEffectsClips[1]) fx->PlayOneShot(SoundEffectsClips[1]);
    } else if (BGMAudioSource) {
        BGMAudioSource->setVolume(0.15f);
    }
    Invoke([this] { playCelebrationMusic(); }, 2.4);
    for (GameObject* f : {a, b})
        if (AnimationController* flags = Frames(f)) flags->isCollided = true;
    if (!IsTutorialEnded) {
        // Stored at once, so later plays skip the tutorial. It must also be set before moveObjects
        // runs again, because BobStartUp gives up while the tutorial lasts.
        SettingsStore::SetInt(Keys::FishTutorial, 1);
        IsTutorialEnded = true;
        SetColliders(fishes, true);
        for (auto* set : {&fish1Set, &fish2Set})
            for (auto& f : *set) ShowHint(f.get(), false);
    }
    if (UIImage* bar = Progress.get()) Tweens::Fill(bar, bar->fillAmount + 1.f / 6, 0.3f);
    --ProgressCount;
    if (Text* t = count.get()) t->text = std::to_string(std::max(0, ProgressCount));
    // Stops bobs and pulses, the second fish's new pulse among them. The callbacks booked with
    // Invoke are not tracked and still come.
    resetAllCoroutine();
    // Comes 0.2 s after the celebration callback of the same match, so the last removal has been
    // started by then.
    if (ProgressCount <= 0) Invoke([this] { Complete(); }, 2.6);
    snapFishObj1 = snapFishObj2 = nullptr;
    // isDragging stays set on purpose: together with the cleared isFishGaught it tells Tap that
    // the fish awaits removal.
    for (GameObject* f : {a, b})
        if (AnimationController* flags = Frames(f)) flags->isFishGaught = false;
}

// Clears the list as well, so it holds only what was started since the last match. Setting
// isDancing halts the swim until removeMatchedFishes lets it go on.
void MiniGame6::resetAllCoroutine() {
    for (JobId id : stoppable_) StopSequence(id);
    stoppable_.clear();
    isDancing = true;
    RestartFrames(1, 0.05f);
}

// The order matters: the removals release isDancing and free the flags before moveObjects books
// new bobs for the fish still listed.
void MiniGame6::playCelebrationMusic() {
    if (BGMAudioSource) BGMAudioSource->setVolume(0.5f);
    RestartFrames(0, 0.1f);
    removeMatchedFishes();
    moveObjects();
}

// Set 1 is the celebration, played at 0.05 s a frame, and set 0 the swimming at 0.1 s.
void MiniGame6::RestartFrames(int set, float secPerFrame) {
    for (auto& f : fishes)
        if (AnimationController* frames = Frames(f.get())) {
            frames->StopAnimation();
            // The celebration (set 1) starts from the single play's default, swimming from the loop's.
            if (auto* r = f->GetComponent<SpriteRenderer>())
                r->sprite = set == 1 ? frames->defaultSprite1 : frames->defaultSprite;
            frames->PlayAnimation(set, secPerFrame);
        }
}

Sequence MiniGame6::ScaleOver(Ref<GameObject> fish, Vec3 to, float seconds) {
    GameObject* f = fish.get();
    if (!f) co_return;
    const Vec3 from = f->localScale;
    for (float t = 0; t < seconds;) {
        co_await NextFrame();
        t += Time::deltaTime;
        if (GameObject* g = fish.get()) g->localScale = from + (to - from) * std::min(1.f, t / seconds);
    }
}

// Erasing shifts the entries of fishes, so this must not be called from inside a loop over that
// list.
void MiniGame6::Forget(GameObject* fish) {
    fishes.erase(std::remove_if(fishes.begin(), fishes.end(), [fish](const Ref<GameObject>& r) { return r.get() == fish; }),
                 fishes.end());
    World::current().Destroy(fish);
}

// Takes matched fish out according to their life, kept in collisonCount. Fish on their first life
// all leave together; those on their second go one at a time, each finished shrink calling back
// here for the next.
void MiniGame6::removeMatchedFishes() {
    // Six matches of two fish make the 12 removals of endCount. Once they are reached this returns
    // before isDancing is cleared, so the swim stays halted.
    if (RemovalCount() >= endCount) return;
    for (auto& f : fishes) {
        GameObject* fish = f.get();
        AnimationController* flags = Frames(fish);
        SpriteController* mover = Mover(fish);
        if (!flags || !mover || !flags->isCollided) continue;
        if (mover->collisonCount <= 0) {
            mover->collisonCount = 1;
            // Makes the fish pickable again for its second life. The pulse flags need clearing
            // because Match may have stopped the pulse halfway, and Pulse would go on refusing the
            // fish.
            flags->isCollided = flags->isDragging = flags->isObjGetScalling = false;
            flags->objScallingCount = 0;
            AddRemoval();
            StartSequence(LerpScaleDownObj(fish));
        } else if (mover->collisonCount == 1) {
            // isCollided stays set, but a count of 2 fits neither branch, so a later pass can't
            // remove the fish twice.
            mover->collisonCount = 2;
            AddRemoval();
            StartSequence(LerpScaleDownObj(fish));
            break;  // the next matched fish goes when this one has gone
        }
    }
    isDancing = false;
}

// Puts the fish at the edge behind it, so that it swims in across the whole width: facing right it
// starts at x = -12.
void MiniGame6::PlaceAtEdge(GameObject* fish) {
    fish->localPosition.x = FacesRight(fish) ? -kEdge : kEdge;
}

// Shrinks the fish to nothing, then either sends it back for its second life or destroys it. The
// opening wait also lets the loop in removeMatchedFishes finish before Forget changes the list.
Sequence MiniGame6::LerpScaleDownObj(Ref<GameObject> fish) {
    co_await Wait(0.1f);
    GameObject* f = fish.get();
    SpriteController* mover = Mover(f);
    if (!f || !mover || (mover->collisonCount != 1 && mover->collisonCount != 2)) co_return;
    const int life = mover->collisonCount;
    co_await ScaleOver(fish, {0, 0, 0}, 0.1f);
    f = fish.get();
    if (!f) co_return;
    PlaceAtEdge(f);
    if (life == 1) {
        // Undoes the shrink, now that the fish stands at the edge.
        f->localScale = {1, 1, 1};
        co_return;
    }
    Forget(f);
    removeMatchedFishes();
}

// Tracked, so a match within the half second of delay also cancels the start of the bobs.
void MiniGame6::moveObjects() { Track(BobStartUp()); }

Sequence MiniGame6::BobStartUp() {
    co_await Wait(0.5f);
    if (!IsTutorialEnded) co_return;
    for (auto& f : fishes) {
        GameObject* fish = f.get();
        SpriteController* mover = Mover(fish);
        if (!mover) continue;
        mover->movingSpeed = Random::Range(2, 4);
        // The number only names which of two alternating turns begins; both move the fish alike.
        Track(Bob(fish, FacesRight(fish) ? 2 : 1));
    }
}

// Bobs by counting steps: while isMoveUp is set MoveCount climbs to 10 and y falls, then it counts
// back to 0 and y rises. At 60 frames a second a step is 0.025, so the swing is 0.25 deep. The
// counters live on the SpriteController, so the next turn continues mid-swing.
Sequence MiniGame6::Bob(Ref<GameObject> fish, int which) {
    float sum = 0;
    for (;;) {
        co_await Wait(0.02f);
        GameObject* f = fish.get();
        if (SpriteController* m = Mover(f)) {
            const float dy = 1.5f * Time::deltaTime;
            if (m->MoveCount < 10 && m->isMoveUp) {
                ++m->MoveCount;
                f->localPosition.y -= dy;
                if (m->MoveCount == 10) m->isMoveUp = false;
            } else if (m->MoveCount > 0 && !m->isMoveUp) {
                --m->MoveCount;
                f->localPosition.y += dy;
                if (m->MoveCount == 0) m->isMoveUp = true;
            }
        }
        co_await NextFrame();
        // Only the frame after each 0.02 s wait is added, so a turn lasts longer than 0.75 s by
        // the clock.
        sum += Time::deltaTime;
        if (sum > 0.75f) {
            // ObjMovement1 and ObjMovement2 hand the fish to each other.
            if (fish.get()) Track(Bob(fish, 3 - which));
            co_return;
        }
    }
}

void MiniGame6::Complete() {
    SetOrtho(3.6f);
    if (activeGameMini* hub = activeGameMini::intsnace.get()) hub->OnCheckLoadCompletion();
    else Log::warn("fish game: no mini-games hub to report the completion to");
}

// Reloads the active scene, by the name at its build index if it has one, otherwise by its own
// name.
void MiniGame6::replay() {
    World& w = World::current();
    int index = w.sceneSource() ? w.sceneSource()->BuildIndexOf(w.activeScene().name) : -1;
    if (index >= 0) w.LoadSceneAsync(w.sceneSource()->SceneNameAt(index));
    else w.LoadSceneAsync(w.activeScene().name);
}

void MiniGame6::audioUnPause() {
    if (AudioSource* fx = audioSource.get()) fx->Stop();
    if (AudioSource* music = BGMAudioSource.get()) music->UnPause();
}

void MiniGame6::enableStars() { StartSequence(Stars()); }

// Lights one indicator per removal, 0.2 s apart, and stops at the shorter of the two: 5 removals
// with 3 indicators light 3. An empty entry still takes its 0.2 s.
Sequence MiniGame6::Stars() {
    co_await Wait(0.2f);
    for (int i = 0; i < RemovalCount() && i < static_cast<int>(LevelSuccessIndicators.size()); ++i) {
        if (GameObject* star = LevelSuccessIndicators[static_cast<size_t>(i)].get()) {
            if (auto* r = star->GetComponent<SpriteRenderer>()) r->sprite = LevelSuccessIndicatorSpr2;
            if (auto* img = star->GetComponent<UIImage>()) img->sprite = LevelSuccessIndicatorSpr2;
        }
        co_await Wait(0.2f);
    }
}

void MiniGame6::moveObjInLeft(GameObject* obj) {
    if (obj) Tweens::Move(obj, {obj->position().x + 2, 0, 0}, 3);
}

void MiniGame6::moveObjInRight(GameObject* obj) {
    if (obj) Tweens::Move(obj, {obj->position().x - 2, 0, 0}, 3);
}

// The step is per frame, not per second, so the angle reached depends on the frame rate; the
// assignment of endAngle after the loop is what fixes the final facing. Its callers don't track
// it, so a match can't leave a fish half turned.
Sequence MiniGame6::Turn(Ref<GameObject> fish, float from, float step, float until, float endAngle, bool thenBob) {
    float angle = from, elapsed = 0;
    while (elapsed <= until) {
        if (GameObject* f = fish.get()) f->localEulerAngles.y = angle;
        angle += step;
        co_await NextFrame();
        elapsed += Time::deltaTime;
    }
    GameObject* f = fish.get();
    if (!f) co_return;
    f->localEulerAngles.y = endAngle;
    if (thenBob) Track(Bob(fish, 1));
}

void MiniGame6::ObjRotation1(GameObject* obj) {
    if (obj) StartSequence(Turn(obj, 0, 10, 0.5f, 180, false));
}

void MiniGame6::ObjRotation2(GameObject* obj) {
    if (obj) StartSequence(Turn(obj, 180, -10, 0.46f, 0, true));
}

void MiniGame6::DancingMovement() {
    // Holds the swim in FixedUpdate, which would otherwise move the fish against the tweens.
    isDancing = true;
    StartSequence(Dance());
}

Sequence MiniGame6::Dance() {
    co_await Wait(0.25f);
    for (int k = 0; k < 4; ++k) {
        const float side = k % 2 == 0 ? 1.f : -1.f;
        for (auto& f : fishes)
            if (GameObject* fish = f.get()) {
                Tweens::LocalRotate(fish, {0, fish->localEulerAngles.y, 10 * side}, 0.25f);
                Tweens::LocalMove(fish, fish->localPosition + Vec3{-0.25f * side, 0.25f * side, 0}, 0.25f);
            }
        co_await Wait(0.5f);
    }
    co_await Wait(0.5f);
    for (auto& f : fishes)
        if (GameObject* fish = f.get()) Tweens::LocalRotate(fish, {0, fish->localEulerAngles.y, 0}, 0.25f);
    removeMatchedFishes();
    moveObjects();
}

void MiniGame6::fadeOutOp(GameObject* obj) { fadeOut(obj, 0); }

void MiniGame6::fadeOut(GameObject* obj, int /*i*/) {
    if (obj) StartSequence(FadeOut(obj));
}

// Leaves a fish on its first life at its edge, still listed; others are destroyed.
Sequence MiniGame6::FadeOut(Ref<GameObject> fish) {
    co_await Wait(0.1f);
    co_await Wait(0.25f);
    GameObject* f = fish.get();
    if (!f) co_return;
    PlaceAtEdge(f);
    SpriteController* mover = Mover(f);
    if (mover && mover->collisonCount == 1) co_return;
    Forget(f);
}

// The strings are the names by which fields and operations are reached, so renaming a member must
// leave them alone. mainCamera is not bound because OnEnable takes it from the hub.
void MiniGame6::Reflect(Reflector<MiniGame6>& r) {
    r.field("fishes", &MiniGame6::fishes)
        .field("fish1Set", &MiniGame6::fish1Set)
        .field("fish2Set", &MiniGame6::fish2Set)
        .field("Progress", &MiniGame6::Progress)
        .field("count", &MiniGame6::count)
        .field("BGMAudioSource", &MiniGame6::BGMAudioSource)
        .field("audioSource", &MiniGame6::audioSource)
        .field("SoundEffectsClips", &MiniGame6::SoundEffectsClips)
        .field("Canvas_temp", &MiniGame6::Canvas_temp)
        .field("Canvas_temp1", &MiniGame6::Canvas_temp1)
        .field("LevelSuccessIndicators", &MiniGame6::LevelSuccessIndicators)
        .field("LevelSuccessIndicatorSpr2", &MiniGame6::LevelSuccessIndicatorSpr2)
        .field("ProgressCount", &MiniGame6::ProgressCount)
        .field("DivderToAdd", &MiniGame6::DivderToAdd)
        .field("endCount", &MiniGame6::endCount)
        .field("IsTutorialEnded", &MiniGame6::IsTutorialEnded)
        .field("isDancing", &MiniGame6::isDancing)
        .field("snapFishObj1", &MiniGame6::snapFishObj1)
        .field("snapFishObj2", &MiniGame6::snapFishObj2)
        .field("dragObjScale", &MiniGame6::dragObjScale)
        .op("Complete", &MiniGame6::Complete)
        .op("replay", &MiniGame6::replay)
        .op("audioUnPause", &MiniGame6::audioUnPause)
        .op("enableStars", &MiniGame6::enableStars)
        .op("moveObjInLeft", &MiniGame6::moveObjInLeft)
        .op("moveObjInRight", &MiniGame6::moveObjInRight)
        .op("ObjRotation1", &MiniGame6::ObjRotation1)
        .op("ObjRotation2", &MiniGame6::ObjRotation2)
        .op("DancingMovement", &MiniGame6::DancingMovement)
        .op("fadeOut", &MiniGame6::fadeOutOp);
}

TT_COMPONENT(MiniGame6);

}  // namespace tt
