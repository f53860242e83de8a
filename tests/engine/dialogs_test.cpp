#include "engine/dialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(Dialogs, KindOfEachProtocolType) {
  using engine::DialogKind;
  struct Case {
    const char* type;
    DialogKind kind;
  } cases[] = {
      {"alert", DialogKind::Alert},   {"confirm", DialogKind::Confirm},
      {"prompt", DialogKind::Prompt}, {"beforeunload", DialogKind::BeforeUnload},
      {"", DialogKind::Alert},        {"Prompt", DialogKind::Alert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(engine::dialogKind(c.type), c.kind);
  }
}

TEST(Dialogs, TitleIsThePagesOrigin) {
  const std::string longData = "data:text/html," + std::string(100, 'x');
  // Three-byte characters after "about:": byte 80 falls inside the 25th.
  std::string longChinese = "about:";
  for (int i = 0; i < 30; ++i) longChinese += "页";
  struct Case {
    std::string url, title;
  } cases[] = {
      {"http://127.0.0.1:8080/form?x=1#top", "http://127.0.0.1:8080"},
      {"https://exam.example.cn/reader/q", "https://exam.example.cn"},
      {"https://user:secret@host.cn/a", "https://host.cn"},
      {"http://host.cn?q=/x", "http://host.cn"},
      {"file:///C:/pages/a.html", "file:///C:/pages/a.html"},
      {"about:blank", "about:blank"},
      {"", ""},
      {longData, longData.substr(0, 80)},
      {longChinese, longChinese.substr(0, 6 + 24 * 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(engine::dialogTitle(c.url), c.title);
  }
}

}  // namespace
