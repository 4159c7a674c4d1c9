/*
 * Describes the ZELL types to the registry under the names that story files use. Two templates
 * cover the repeated shapes, one for variable assets and one for the references embedded in
 * components, and RegisterZellTypes applies them to the bool, float, int and string kinds before
 * adding the game event and its listener by hand.
 */
#include "zell/ZellTypes.h"

#include <string>

#include "platform/core/TypeRegistry.h"
#include "zell/BoolSO.h"
#include "zell/BoolVariable.h"
#include "zell/FloatSO.h"
#include "zell/FloatVariable.h"
#include "zell/GameEvent.h"
#include "zell/GameEventListener.h"
#include "zell/IntSO.h"
#include "zell/IntVariable.h"
#include "zell/StringSO.h"
#include "zell/StringVariable.h"

namespace {

// Value is inherited from VariableAsset, so the same member expression fits each kind and carries
// its own value type.
template <class Asset>
void RegisterVariableAsset(Platform::TypeRegistry& registry, const std::string& name,
                           const std::string& menu) {
    registry.Asset<Asset>(name).Menu(menu).Field(&Asset::Value, "Value");
}

template <class Variable>
void RegisterVariable(Platform::TypeRegistry& registry, const std::string& name) {
    // The condition mirrors VariableReference::Value(), which goes to the asset when useNormal is
    // false. A reference holding just a normalValue of 4 keeps useNormal true and needs no asset.
    registry.Record<Variable>(name)
        .Field(&Variable::useNormal, "useNormal")
        .Field(&Variable::normalValue, "normalValue")
        .Field(&Variable::scriptableVariable, "scriptableVariable")
        .NeededWhen("useNormal is false", [](const Variable& v) { return !v.useNormal; });
}

}  // namespace

void RegisterZellTypes(Platform::TypeRegistry& registry) {
    using namespace ZELL::UtilityTools;
    using namespace ZELL::Variables;
    using namespace ZELL::Events;

    RegisterVariableAsset<BoolSO>(registry, "ZELL.UtilityTools.BoolSO", "ZELL/Variables/Bool");
    RegisterVariableAsset<FloatSO>(registry, "ZELL.UtilityTools.FloatSO", "ZELL/Variables/Float");
    RegisterVariableAsset<IntSO>(registry, "ZELL.UtilityTools.IntSO", "ZELL/Variables/Int");
    RegisterVariableAsset<StringSO>(registry, "ZELL.UtilityTools.StringSO",
                                    "ZELL/Variables/String");

    RegisterVariable<BoolVariable>(registry, "ZELL.Variables.BoolVariable");
    RegisterVariable<FloatVariable>(registry, "ZELL.Variables.FloatVariable");
    RegisterVariable<IntVariable>(registry, "ZELL.Variables.IntVariable");
    RegisterVariable<StringVariable>(registry, "ZELL.Variables.StringVariable");

    // No fields are registered, so an asset file for an event needs no more than its type.
    registry.Asset<GameEvent>("ZELL.Events.GameEvent")
        .Menu("ZELL/Events/GameEvent")
        .Op("Raise", &GameEvent::Raise)
        .Op("RegisterListener", &GameEvent::RegisterListener)
        .Op("UnregisterListener", &GameEvent::UnregisterListener);

    // Event is marked as needed because OnEnable and OnDisable both call through it.
    registry.Component<GameEventListener>("ZELL.Events.GameEventListener")
        .Menu("ZELL/Events/GameEventListener")
        .Field(&GameEventListener::Event, "Event")
        .Needed()
        .Description("Event to register with")
        .Field(&GameEventListener::Response, "Response")
        .Description("Event responses")
        .Op("OnEventRaised", &GameEventListener::OnEventRaised);
}
