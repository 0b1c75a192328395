/*
 * Checks the slot in which each thread keeps its last error. SetErrorText and SetErrorInfo fill
 * it, and GetErrorInfo, TakeErrorText or the C caller empties it by taking the error. Tests
 * running on one thread share the slot, so each takes or clears what it has set.
 */
#include "automation/error_info.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "automation/bstr.h"
#include "automation/com_object.h"

extern "C" HRESULT CTakeErrorDescription(BSTR* description);

namespace automation {
namespace {

TEST(ErrorInfo, IsHandedOverOnceAndHeldPerThread) {
  ASSERT_EQ(SetErrorText("libtolvex3d.so", "the store is caf\xC3\xA9 \xE2\x82\xAC"), S_OK);
  // Another thread holds errors of its own.
  std::string elsewhere = "unset";
  // The join comes before the check, so the other thread has finished writing elsewhere.
  std::thread([&] { elsewhere = TakeErrorText(); }).join();
  EXPECT_EQ(elsewhere, "");

  ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.out()), S_OK);
  ASSERT_TRUE(info);
  Bstr source, description, help;
  ASSERT_EQ(info->GetSource(source.out()), S_OK);
  ASSERT_EQ(info->GetDescription(description.out()), S_OK);
  EXPECT_EQ(Utf8FromUtf16(BstrView(source.get())), "libtolvex3d.so");
  EXPECT_EQ(Utf8FromUtf16(BstrView(description.get())), "the store is caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(info->GetHelpFile(help.out()), S_OK);
  // Having no help file is a success with a null BSTR, not an error.
  EXPECT_EQ(help.get(), nullptr);
  // Filled with other values first, to show that GetGUID overwrites them with the null GUID.
  GUID guid{1, 2, 3, {}};
  EXPECT_EQ(info->GetGUID(&guid), S_OK);
  EXPECT_EQ(guid, IID_NULL);

  // Taken: the thread holds none until one is set again.
  IErrorInfo* none = info.get();
  // none started as a live pointer, so the null below shows that an empty slot resets the caller's
  // variable.
  EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
  EXPECT_EQ(none, nullptr);

  // What a caller sets is what it takes back, and null clears it.
  ASSERT_EQ(SetErrorInfo(0, info.get()), S_OK);
  ComPtr<IErrorInfo> again;
  ASSERT_EQ(GetErrorInfo(0, again.out()), S_OK);
  EXPECT_EQ(again.get(), info.get());
  ASSERT_EQ(SetErrorInfo(0, info.get()), S_OK);
  ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK);
  EXPECT_EQ(TakeErrorText(), "");
}

// A C host reaches the same functions through the C table.
TEST(ErrorInfo, ACCallerTakesItThroughTheTable) {
  ASSERT_EQ(SetErrorText("module", "the reason"), S_OK);
  Bstr description;
  ASSERT_EQ(CTakeErrorDescription(description.out()), S_OK);
  EXPECT_EQ(Utf8FromUtf16(BstrView(description.get())), "the reason");
  // The first call took the error, so the C function gets S_FALSE from GetErrorInfo and returns it
  // at once.
  EXPECT_EQ(CTakeErrorDescription(description.out()), S_FALSE);
}

TEST(ErrorInfo, RefusesBadArguments) {
  EXPECT_EQ(GetErrorInfo(0, nullptr), E_POINTER);
  IErrorInfo* info = nullptr;
  EXPECT_EQ(GetErrorInfo(1, &info), E_INVALIDARG);
  EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
  ASSERT_EQ(SetErrorText("s", "d"), S_OK);
  ComPtr<IErrorInfo> held;
  ASSERT_EQ(GetErrorInfo(0, held.out()), S_OK);
  EXPECT_EQ(held->GetDescription(nullptr), E_POINTER);
  EXPECT_EQ(held->GetHelpContext(nullptr), E_POINTER);
}

}  // namespace
}  // namespace automation
