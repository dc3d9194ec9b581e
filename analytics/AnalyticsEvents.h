/*
 * Pairs each group of event names with a list of texts, so that an enumeration value can be turned
 * into the string of the same spelling. The enumerations sit in a component class that keeps no
 * state, and the lists after the namespace tie each one to its strings by position. Name looks a
 * value up in its list by number, so an enumeration and its list must be changed together and in
 * the same order.
 */
#pragma once
// The event vocabulary of the analytics services, kept as enumerations for reference and for
// scene data that names an event by its enumeration value. Nothing here logs anything.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace tt {

class AnalyticsEvents : public Component {
public:
    // No enumerator in this class has an explicit number, so counting starts at 0 and follows the
    // order written: PrivacyPopUp is 0 and Skip is 5. A value put in the middle renumbers those
    // after it.
    enum class PrivacyEvents { PrivacyPopUp, Shown, LinkTapped, Closed, SplashVideo, Skip };
    enum class ParentPopUpEvents { ParentsPopup, ForAboutShown, Closed, WrongAns };
    enum class OpenExternalLinksEvents { ExternalLinks, Open, Closed };
    enum class PlayAlongTracksEvents { song1Selected, song2Selected, song3Selected, song4Selected };
    enum class MusicalVinesTracksEvents { song1Selected, song2Selected, song3Selected, song4Selected, song5Selected };
    enum class SceneTransition {
        SceneActivity, ActivityStarted, ActivityCompleted, HomeButtonTapped, NextButtonTapped, ActivitySwitched
    };
    // The lower-case shown differs from Shown in PrivacyEvents; the list below keeps that case, so
    // the two texts differ as well.
    enum class RateUsEvents { RateUsActivity, Cross, shown, OneStar, TwoStar, ThreeStar, FourStar, FiveStar };
    enum class MainCategoryEvents {
        FreeGames, PlayAlong, Musiquarium, Piano, Instruments, Sounds, Games, Lullabies, MusicalVine, Started, Ended_
    };
    // Scoped enumerations let a word recur across groups: Piano is 25 here and 3 in
    // MainCategoryEvents, and both give the text "Piano".
    enum class SubCategoryEvents {
        YellowBus, BlueBearTractor, ZindlePiano, MostorDrum, OrangeRobert, VanWithHotDog, DogRocket, FruitBasket,
        ZindleLullabies, GirlLullabies, CdPlayer, FrenchHorn, PurpleFlute, Trumpet, TilesDrumMouth, DrumSticks,
        GreenPiano, GuitarPlayer, WheelOnBus, DogSwing, RabbitBoat, Farm, ZindleCity, Monkey, Space, Piano, Drum,
        Guitar, Bells, RabbitSaxophone, Harmonium, FrenchHornInstrument, Maracas, RobotABC, TrafficMonkey,
        RabbitClock, DuckAndSheep, PlayRocket, FlyingDog, DogCatchThings, FruitCollection, DogBath, CatchGifts,
        BlueSeaFish, BrushTeethRabbit, CatchThingsBoat, CollectFruitMonkey, SnowMan, TrainCollection, PandaInMaze,
        HotAirBalloon, ZindleSleep, GirlSleep, BrownDogSleep, FrogSleep, DogSleep, PandaSleep, CatSleep, BoySleep,
        SelectedVine1, SelectedVine2, SelectedVine3, SelectedVine4, SelectedVine5
    };

    // The enumeration value's own name ("LinkTapped"), as an event name would use it.
    template <class E> static const char* Name(E e) {
        // EnumNames<E> depends on the template argument and is resolved when Name is instantiated,
        // which lets the lists come after the class.
        auto names = EnumNames<E>::names();
        // A scoped enumeration does not convert to an index by itself. A negative value cast into
        // E becomes a huge size_t here and fails the range test below.
        auto i = static_cast<size_t>(e);
        // A value past the list gives "" rather than a read beyond its end: for PrivacyEvents, 2
        // gives "LinkTapped" and 6 gives "".
        return i < names.size() ? names[i] : "";
    }
};

}  // namespace tt

TT_ENUM_NAMES(tt::AnalyticsEvents::PrivacyEvents, "PrivacyPopUp", "Shown", "LinkTapped", "Closed", "SplashVideo",
              "Skip");
TT_ENUM_NAMES(tt::AnalyticsEvents::ParentPopUpEvents, "ParentsPopup", "ForAboutShown", "Closed", "WrongAns");
TT_ENUM_NAMES(tt::AnalyticsEvents::OpenExternalLinksEvents, "ExternalLinks", "Open", "Closed");
TT_ENUM_NAMES(tt::AnalyticsEvents::PlayAlongTracksEvents, "song1Selected", "song2Selected", "song3Selected",
              "song4Selected");
TT_ENUM_NAMES(tt::AnalyticsEvents::MusicalVinesTracksEvents, "song1Selected", "song2Selected", "song3Selected",
              "song4Selected", "song5Selected");
TT_ENUM_NAMES(tt::AnalyticsEvents::SceneTransition, "SceneActivity", "ActivityStarted", "ActivityCompleted",
              "HomeButtonTapped", "NextButtonTapped", "ActivitySwitched");
TT_ENUM_NAMES(tt::AnalyticsEvents::RateUsEvents, "RateUsActivity", "Cross", "shown", "OneStar", "TwoStar",
              "ThreeStar", "FourStar", "FiveStar");
TT_ENUM_NAMES(tt::AnalyticsEvents::MainCategoryEvents, "FreeGames", "PlayAlong", "Musiquarium", "Piano", "Instruments",
              "Sounds", "Games", "Lullabies", "MusicalVine", "Started", "Ended_");
// Leaving out one text here would shift the later values to their neighbours' names and leave
// SelectedVine5, number 63, with "".
TT_ENUM_NAMES(tt::AnalyticsEvents::SubCategoryEvents, "YellowBus", "BlueBearTractor", "ZindlePiano", "MostorDrum",
              "OrangeRobert", "VanWithHotDog", "DogRocket", "FruitBasket", "ZindleLullabies", "GirlLullabies",
              "CdPlayer", "FrenchHorn", "PurpleFlute", "Trumpet", "TilesDrumMouth", "DrumSticks", "GreenPiano",
              "GuitarPlayer", "WheelOnBus", "DogSwing", "RabbitBoat", "Farm", "ZindleCity", "Monkey", "Space", "Piano",
              "Drum", "Guitar", "Bells", "RabbitSaxophone", "Harmonium", "FrenchHornInstrument", "Maracas", "RobotABC",
              "TrafficMonkey", "RabbitClock", "DuckAndSheep", "PlayRocket", "FlyingDog", "DogCatchThings",
              "FruitCollection", "DogBath", "CatchGifts", "BlueSeaFish", "BrushTeethRabbit", "CatchThingsBoat",
              "CollectFruitMonkey", "SnowMan", "TrainCollection", "PandaInMaze", "HotAirBalloon", "ZindleSleep",
              "GirlSleep", "BrownDogSleep", "FrogSleep", "DogSleep", "PandaSleep", "CatSleep", "BoySleep",
              "SelectedVine1", "SelectedVine2", "SelectedVine3", "SelectedVine4", "SelectedVine5");
