/*
 * Fills the global type registry in a fixed order: the engine's types, then the packages', then
 * the game's own, grouped by area. Each game entry ties a C++ class to a string name and, for the
 * animated windows, to their base type. The whole list runs inside one call_once, so repeated
 * calls cost little and add nothing. A new game component or asset type needs its header included
 * above and a line in the matching group.
 */
#include "game/register_types.h"

#include <mutex>

#include "engine/reflect/type_registry.h"
#include "engine/runtime/register_engine_types.h"
#include "game/ads/ad_identifiers_so.h"
#include "game/ads/ad_rewards_manager.h"
#include "game/ads/admob_ads_controller.h"
#include "game/ads/daily_rewards.h"
#include "game/ads/daily_rewards_button.h"
#include "game/ads/daily_rewards_panel.h"
#include "game/ads/show_large_banner_ad.h"
#include "game/audio/audio_configuration_so.h"
#include "game/audio/audio_cue.h"
#include "game/audio/audio_cue_event_channel_so.h"
#include "game/audio/audio_cue_so.h"
#include "game/audio/audio_manager.h"
#include "game/audio/audio_player.h"
#include "game/audio/pool/sound_emitter_factory_so.h"
#include "game/audio/pool/sound_emitter_pool_so.h"
#include "game/audio/sound_emitter.h"
#include "game/boot/editor_cold_startup.h"
#include "game/boot/fade_controller.h"
#include "game/boot/fade_spinner.h"
#include "game/boot/game_scene_so.h"
#include "game/boot/initialization_loader.h"
#include "game/boot/loading_interface_controller.h"
#include "game/boot/scene_loader.h"
#include "game/core/bool_event_channel_so.h"
#include "game/core/coins_text_ui.h"
#include "game/core/data_controller_so.h"
#include "game/core/fade_event_channel_so.h"
#include "game/core/float_event_channel_so.h"
#include "game/core/int_event_channel_so.h"
#include "game/core/load_event_channel_so.h"
#include "game/core/save_problem_notice.h"
#include "game/core/void_event_channel_so.h"
#include "game/gameplay/autopilot_driver.h"
#include "game/gameplay/checkpoint.h"
#include "game/gameplay/coin.h"
#include "game/gameplay/default_focus.h"
#include "game/gameplay/fail_reason.h"
#include "game/gameplay/floating_marker.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_briefing.h"
#include "game/gameplay/level_complete_trigger.h"
#include "game/gameplay/loading_ad_panel.h"
#include "game/gameplay/parking_cutscene.h"
#include "game/gameplay/parking_spot_trigger.h"
#include "game/gameplay/pickup_feedback.h"
#include "game/gameplay/sign_learning_objective.h"
#include "game/gameplay/solution_path.h"
#include "game/gameplay/sparkle.h"
#include "game/gameplay/speed_readout.h"
#include "game/gameplay/traffic_sign_trigger.h"
#include "game/gameplay/weather_ambience.h"
#include "game/gameplay/weather_controller.h"
#include "game/menus/animated_window.h"
#include "game/menus/avatar_selection_panel.h"
#include "game/menus/car_selection_manager.h"
#include "game/menus/car_stat_ui.h"
#include "game/menus/car_stats.h"
#include "game/menus/country_selection_panel.h"
#include "game/menus/info_panel.h"
#include "game/menus/level_button.h"
#include "game/menus/level_selection_manager.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/mode_selection_manager.h"
#include "game/menus/turntable.h"
#include "game/menus/vehicle_spawner.h"
#include "game/menus/weather_selection_manager.h"
#include "game/services/firebase_init.h"
#include "game/services/platform_links.h"
#include "game/services/settings_panel.h"
#include "game/services/share_button.h"
#include "packages/ads/register_ads_types.h"
#include "packages/analytics/register_analytics_types.h"
#include "packages/phone/register_phone_types.h"
#include "packages/tween/register_tween_types.h"
#include "packages/vcam/register_vcam_types.h"
#include "packages/vehicle/register_vehicle_types.h"

namespace qm::game {

// May be called from several places or threads: the first call does the work, and calls arriving
// meanwhile wait until it has finished. If a registration throws, the flag stays unset and the
// next call starts again from the top.
void RegisterTypes() {
    // Static, so that all calls share one flag; an ordinary local would be new on each call and
    // the list would run every time.
    static std::once_flag once;
    std::call_once(once, [] {
        // Game types build on what comes before them: MainMenuManager holds an engine CanvasGroup,
        // and VehicleSpawner holds the vehicle package's Vehicle.
        engine::RegisterEngineTypes();
        // The namespace in front matters here and on the lines below. A bare RegisterTypes() would
        // name this very function and enter the call_once that is still running.
        vcam::RegisterTypes();
        vehicle::RegisterTypes();
        tween::RegisterTypes();
        analytics::RegisterTypes();
        ads::RegisterTypes();
        phone::RegisterTypes();
        // Taken by reference, so the entries below land in the shared registry and not in a copy.
        engine::TypeRegistry& types = engine::TypeRegistry::Global();

        // The channels come first among the game types. The template argument is the class and the
        // string is its name in the registry. The compiler does not compare the two, so a class
        // renamed in code keeps its old registry name until the string is changed as well.
        types.Register<VoidEventChannelSO>("VoidEventChannelSO");
        types.Register<BoolEventChannelSO>("BoolEventChannelSO");
        types.Register<IntEventChannelSO>("IntEventChannelSO");
        types.Register<FloatEventChannelSO>("FloatEventChannelSO");
        types.Register<LoadEventChannelSO>("LoadEventChannelSO");
        types.Register<FadeEventChannelSO>("FadeEventChannelSO");
        // The asset the menus share: the mode window writes the game mode into it, and the weather
        // window reads that back to choose its next step.
        types.Register<DataControllerSO>("DataControllerSO");

        // Scenes are described by assets of this type; the menus pass one along with the load
        // event to say what to load.
        types.Register<GameSceneSO>("GameSceneSO");
        types.Register<InitializationLoader>("InitializationLoader");
        types.Register<EditorColdStartup>("EditorColdStartup");
        types.Register<SceneLoader>("SceneLoader");

        // The audio types, followed by the fade and loading-screen types, whose headers are under
        // game/boot.
        types.Register<AudioCueSO>("AudioCueSO");
        types.Register<AudioConfigurationSO>("AudioConfigurationSO");
        types.Register<AudioCueEventChannelSO>("AudioCueEventChannelSO");
        types.Register<AudioCue>("AudioCue");
        types.Register<AudioPlayer>("AudioPlayer");
        types.Register<SoundEmitter>("SoundEmitter");
        types.Register<SoundEmitterFactorySO>("SoundEmitterFactorySO");
        types.Register<SoundEmitterPoolSO>("SoundEmitterPoolSO");
        types.Register<AudioManager>("AudioManager");
        types.Register<FadeController>("FadeController");
        types.Register<FadeSpinner>("FadeSpinner");
        types.Register<LoadingInterfaceController>("LoadingInterfaceController");

        // The coin display, the save notice and the types used while driving. They are registered
        // without a base argument.
        types.Register<CoinsTextUI>("CoinsTextUI");
        types.Register<SaveProblemNotice>("SaveProblemNotice");
        types.Register<LoadingAdPanel>("LoadingAdPanel");
        types.Register<GameManager>("GameManager");
        types.Register<ParkingSpotTrigger>("ParkingSpotTrigger");
        types.Register<ParkingCutscene>("ParkingCutscene");
        types.Register<LevelBriefing>("LevelBriefing");
        types.Register<FailReason>("FailReason");
        types.Register<FloatingMarker>("FloatingMarker");
        types.Register<DefaultFocus>("DefaultFocus");
        types.Register<PickupFeedback>("PickupFeedback");
        types.Register<Sparkle>("Sparkle");
        types.Register<TrafficSignTrigger>("TrafficSignTrigger");
        types.Register<SignLearningObjective>("SignLearningObjective");
        types.Register<Checkpoint>("Checkpoint");
        types.Register<Coin>("Coin");
        types.Register<LevelCompleteTrigger>("LevelCompleteTrigger");
        types.Register<WeatherController>("WeatherController");
        types.Register<WeatherAmbience>("WeatherAmbience");
        types.Register<SolutionPath>("SolutionPath");
        types.Register<SpeedReadout>("SpeedReadout");
        types.Register<AutopilotDriver>("AutopilotDriver");
        // Registered ahead of the windows that name it as their base in the lines below; keep it
        // there when adding a window.
        types.Register<AnimatedWindow>("AnimatedWindow");
        // The second template argument gives the base type. A class that derives from
        // AnimatedWindow, as MainMenuManager does, is entered this way so that the registry knows
        // the relation.
        types.Register<CountrySelectionPanel, AnimatedWindow>("CountrySelectionPanel");
        types.Register<AvatarSelectionPanel, AnimatedWindow>("AvatarSelectionPanel");
        types.Register<InfoPanel, AnimatedWindow>("InfoPanel");
        // The line gives only class, name and base. The fields and operations are listed in the
        // class's own static Reflect, so a new field is added there and not here.
        types.Register<MainMenuManager, AnimatedWindow>("MainMenuManager");
        // Sits among the windows but is entered without AnimatedWindow as its base, as is
        // LevelButton further down.
        types.Register<CarStatUI>("CarStatUI");
        types.Register<CarSelectionManager, AnimatedWindow>("CarSelectionManager");
        types.Register<ModeSelectionManager, AnimatedWindow>("ModeSelectionManager");
        types.Register<WeatherSelectionManager, AnimatedWindow>("WeatherSelectionManager");
        types.Register<LevelButton>("LevelButton");
        types.Register<LevelSelectionManager, AnimatedWindow>("LevelSelectionManager");
        // VehicleSpawner and Turntable derive directly from engine::Component, and that base is
        // not named here; the second argument is used in this list only for AnimatedWindow.
        types.Register<VehicleSpawner>("VehicleSpawner");
        types.Register<Turntable>("Turntable");
        // Not to be confused with CarStatUI above: two classes with separate headers and separate
        // names.
        types.Register<CarStats>("CarStats");
        types.Register<FirebaseInit>("FirebaseInit");

        // Advertising, settings, sharing and daily rewards close the list.
        types.Register<AdIdentifiersSO>("AdIdentifiersSO");
        types.Register<AdmobAdsController>("AdmobAdsController");
        types.Register<ShowLargeBannerAd>("ShowLargeBannerAd");
        types.Register<AdRewardsManager>("AdRewardsManager");
        // Entered without a window base. The main menu switches its settings and daily-rewards
        // panels on and off as plain scene objects, so it needs no common panel type.
        types.Register<SettingsPanel>("SettingsPanel");
        types.Register<ShareButton>("ShareButton");
        types.Register<PlatformLinks>("PlatformLinks");
        // Three classes with nearly the same name. A string copied from a neighbouring line would
        // still compile, so check class and name together when editing here.
        types.Register<DailyRewards>("DailyRewards");
        types.Register<DailyRewardsPanel>("DailyRewardsPanel");
        types.Register<DailyRewardsButton>("DailyRewardsButton");
    });
}

}  // namespace qm::game
