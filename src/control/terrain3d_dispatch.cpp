/*
 * Publishes the control's methods to automation clients as a table that ties each dispatch id and
 * name to a member function of Terrain3DCtrlImpl and to the variant types of its result and
 * parameters. Build fills the table once, and Terrain3DDispatchTable hands the same read-only
 * table to every caller. The entries hold no control, so one table can serve any number of them.
 * Checks such as the refusal of Init or Reset during a frame sit in the methods themselves and so
 * apply to calls made this way too.
 */
#include "control/terrain3d_dispatch.h"

#include "tolvex3d/module.h"

namespace control {

namespace {

using C = Terrain3DCtrlImpl;

// VT_BYREF marks a parameter the method writes: the caller passes the address of its own variable.
// Here 0x4000 | 3 gives 0x4003, a pointer to a 32-bit integer, used for the position SSFindNext
// hands back.
constexpr VARTYPE kPtrI4 = VT_BYREF | VT_I4;
// For the doubles handed back by GetPositionValues, GetWalkLengthDone and GetInfo.
constexpr VARTYPE kPtrR8 = VT_BYREF | VT_R8;
// In automation VT_BOOL is a 16-bit VARIANT_BOOL whose true is -1, while SSFindNext takes a
// pointer to platform::BOOL; the two must not be taken for the same type.
constexpr VARTYPE kPtrBool = VT_BYREF | VT_BOOL;
// File names reach the functions as the system names files.
constexpr automation::Param::Text kPath = automation::Param::kPath;

// A free function, so the methods it names must be public in Terrain3DCtrlImpl. Methods without an
// entry, such as Stats, FramePending and CutLoadShort, can be called from C++ but not through this
// table.
automation::DispatchTable<C> Build() {
  automation::DispatchTable<C> t;
  // The member pointer is a template argument, so the method's C++ signature is known at compile
  // time; the types listed beside it must follow the same order. VT_EMPTY as the result stands for
  // void. In a parameter, the third value is the type the argument is coerced to: SetSunAngle
  // declares VT_R8 but takes VT_I4, so 22.5 arrives as 22 and 23.5 as 24. Path parameters put
  // VT_EMPTY there just to reach the fourth value, kPath. Compiled clients may hold the ids
  // themselves, so an id must keep its method.
  t.Add<&C::ProcessKeyDown>(DISPID_TERRAIN3D_ProcessKeyDown, "ProcessKeyDown", VT_I4, {{"nChar", VT_I4}})
      .Add<&C::NeedUpdate>(DISPID_TERRAIN3D_NeedUpdate, "NeedUpdate", VT_EMPTY)
      .Add<&C::MoveForward>(DISPID_TERRAIN3D_MoveForward, "MoveForward", VT_EMPTY)
      .Add<&C::MoveBackward>(DISPID_TERRAIN3D_MoveBackward, "MoveBackward", VT_EMPTY)
      .Add<&C::LookUp>(DISPID_TERRAIN3D_LookUp, "LookUp", VT_EMPTY)
      .Add<&C::LookDown>(DISPID_TERRAIN3D_LookDown, "LookDown", VT_EMPTY)
      .Add<&C::LookRight>(DISPID_TERRAIN3D_LookRight, "LookRight", VT_EMPTY)
      .Add<&C::LookLeft>(DISPID_TERRAIN3D_LookLeft, "LookLeft", VT_EMPTY)
      .Add<&C::MoveUp>(DISPID_TERRAIN3D_MoveUp, "MoveUp", VT_EMPTY)
      .Add<&C::MoveDown>(DISPID_TERRAIN3D_MoveDown, "MoveDown", VT_EMPTY)
      .Add<&C::UpdatePosition>(DISPID_TERRAIN3D_UpdatePosition, "UpdatePosition", VT_EMPTY,
                               {{"aX", VT_R8}, {"aY", VT_R8}})
      .Add<&C::Reset>(DISPID_TERRAIN3D_Reset, "Reset", VT_EMPTY)
      .Add<&C::IsInitialised>(DISPID_TERRAIN3D_IsInitialised, "IsInitialised", VT_BOOL)
      .Add<&C::SetSettingsSection>(DISPID_TERRAIN3D_SetSettingsSection, "SetSettingsSection", VT_EMPTY,
                                   {{"aName", VT_BSTR}})
      .Add<&C::SSFindEnd>(DISPID_TERRAIN3D_SSFindEnd, "SSFindEnd", VT_EMPTY)
      .Add<&C::SSFindStart>(DISPID_TERRAIN3D_SSFindStart, "SSFindStart", VT_I4, {{"aFileName", VT_BSTR, VT_EMPTY, kPath}})
      .Add<&C::SSFindNext>(DISPID_TERRAIN3D_SSFindNext, "SSFindNext", VT_BSTR,
                           {{"aTheLong", kPtrI4}, {"aNoMore", kPtrBool}})
      .Add<&C::SetPathToWalk>(DISPID_TERRAIN3D_SetPathToWalk, "SetPathToWalk", VT_EMPTY, {{"aPLPtr", VT_I4}})
      .Add<&C::SetCameraFromTwoPoints>(
          DISPID_TERRAIN3D_SetCameraFromTwoPoints, "SetCameraFromTwoPoints", VT_EMPTY,
          {{"aEyeX", VT_R8}, {"aEyeY", VT_R8}, {"aViewX", VT_R8}, {"aViewY", VT_R8}, {"aHeight", VT_R8}})
      .Add<&C::MoveLeft>(DISPID_TERRAIN3D_MoveLeft, "MoveLeft", VT_EMPTY)
      .Add<&C::MoveRight>(DISPID_TERRAIN3D_MoveRight, "MoveRight", VT_EMPTY)
      .Add<&C::SetSkyColour>(DISPID_TERRAIN3D_SetSkyColour, "SetSkyColour", VT_EMPTY,
                             {{"aRed", VT_I4}, {"aGreen", VT_I4}, {"aBlue", VT_I4}})
      .Add<&C::SetRotateSpeedAdjust>(DISPID_TERRAIN3D_SetRotateSpeedAdjust, "SetRotateSpeedAdjust", VT_EMPTY,
                                     {{"aFactor", VT_R8}})
      .Add<&C::SetMoveSpeedAdjust>(DISPID_TERRAIN3D_SetMoveSpeedAdjust, "SetMoveSpeedAdjust", VT_EMPTY,
                                   {{"aFactor", VT_R8}})
      .Add<&C::RegisterKeyHWND>(DISPID_TERRAIN3D_RegisterKeyHWND, "RegisterKeyHWND", VT_EMPTY, {{"aHWND", VT_I4}})
      .Add<&C::SetVertExageration>(DISPID_TERRAIN3D_SetVertExageration, "SetVertExageration", VT_EMPTY,
                                   {{"aFactor", VT_R8}})
      .Add<&C::SetPositionValues>(DISPID_TERRAIN3D_SetPositionValues, "SetPositionValues", VT_EMPTY,
                                  {{"aEyeHor", VT_R8}, {"aEyeVert", VT_R8}, {"aHeight", VT_R8}})
      .Add<&C::GetPositionValues>(DISPID_TERRAIN3D_GetPositionValues, "GetPositionValues", VT_EMPTY,
                                  {{"aEyeHor", kPtrR8}, {"aEyeVert", kPtrR8}, {"aHeight", kPtrR8}})
      .Add<&C::SetWalkSpeed>(DISPID_TERRAIN3D_SetWalkSpeed, "SetWalkSpeed", VT_EMPTY,
                             {{"aMetersPerSec", VT_I4}, {"aDistanceAhead", VT_I4}})
      .Add<&C::GetWalkLengthDone>(DISPID_TERRAIN3D_GetWalkLengthDone, "GetWalkLengthDone", VT_EMPTY,
                                  {{"aLength", kPtrR8}})
      .Add<&C::SetWalkLengthDone>(DISPID_TERRAIN3D_SetWalkLengthDone, "SetWalkLengthDone", VT_EMPTY,
                                  {{"aLength", VT_R8}})
      .Add<&C::StartWalk>(DISPID_TERRAIN3D_StartWalk, "StartWalk", VT_EMPTY)
      .Add<&C::StopWalk>(DISPID_TERRAIN3D_StopWalk, "StopWalk", VT_EMPTY)
      .Add<&C::SetInfoDisplayMode>(DISPID_TERRAIN3D_SetInfoDisplayMode, "SetInfoDisplayMode", VT_EMPTY,
                                   {{"aMode", VT_I4}})
      .Add<&C::CheckForSaveFiles>(DISPID_TERRAIN3D_CheckForSaveFiles, "CheckForSaveFiles", VT_BOOL)
      .Add<&C::SetDisplayUserData>(DISPID_TERRAIN3D_SetDisplayUserData, "SetDisplayUserData", VT_EMPTY,
                                   {{"aBool", VT_BOOL}, {"anotherBool", VT_BOOL}})
      .Add<&C::RefreshChunks>(DISPID_TERRAIN3D_RefreshChunks, "RefreshChunks", VT_EMPTY)
      .Add<&C::PauseLoad>(DISPID_TERRAIN3D_PauseLoad, "PauseLoad", VT_EMPTY, {{"aBool", VT_BOOL}})
      .Add<&C::GetShowUserData>(DISPID_TERRAIN3D_GetShowUserData, "GetShowUserData", VT_BOOL)
      // Declared R8 in the type library, taken as whole degrees: the
      // caller's value is coerced, halves to even.
      .Add<&C::SetSunAngle>(DISPID_TERRAIN3D_SetSunAngle, "SetSunAngle", VT_EMPTY, {{"aAngle", VT_R8, VT_I4}})
      .Add<&C::SetOffsetMarker>(DISPID_TERRAIN3D_SetOffsetMarker, "SetOffsetMarker", VT_EMPTY, {{"aLong", VT_I4}})
      .Add<&C::SetMoveMode>(DISPID_TERRAIN3D_SetMoveMode, "SetMoveMode", VT_EMPTY, {{"aMoveMode", VT_I4}})
      .Add<&C::LevelView>(DISPID_TERRAIN3D_LevelView, "LevelView", VT_EMPTY)
      .Add<&C::Init>(DISPID_TERRAIN3D_Init, "Init", VT_I4,
                     {{"aMapTypeName", VT_BSTR},
                      {"aMPerPixel", VT_R8},
                      {"aMapScale", VT_R8},
                      {"aIniFile", VT_BSTR, VT_EMPTY, kPath},
                      {"aIniSection", VT_BSTR},
                      {"xValue", VT_I4},
                      {"yValue", VT_I4}})
      .Add<&C::DatabaseImport>(DISPID_TERRAIN3D_DatabaseImport, "DatabaseImport", VT_EMPTY,
                               {{"aDatabaseDir", VT_BSTR, VT_EMPTY, kPath}})
      .Add<&C::PrintToFile>(DISPID_TERRAIN3D_PrintToFile, "PrintToFile", VT_BOOL,
                            {{"aFileName", VT_BSTR, VT_EMPTY, kPath}, {"width", VT_INT}, {"height", VT_INT}})
      .Add<&C::GetInfo>(DISPID_TERRAIN3D_GetInfo, "GetInfo", VT_BOOL, {{"aBearing", kPtrR8}, {"aHeight", kPtrR8}});
  return t;
}

}  // namespace

const automation::DispatchTable<Terrain3DCtrlImpl>& Terrain3DDispatchTable() {
  // Built at the first call and kept until the process ends, so the returned reference stays valid
  // for callers that store it. The language makes this initialisation happen once even if several
  // threads arrive together.
  static const automation::DispatchTable<Terrain3DCtrlImpl> table = Build();
  return table;
}

}  // namespace control
