// The request and reply envelopes, and the HTTP connector against a real report server.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "CollectorServer.h"
#include "ReportStore.h"
#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "online/HttpConnector.h"
#include "online/HttpReqMessage.h"
#include "online/HttpResMessage.h"
#include "online/NetWorks.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

using Core::NetWork::HttpConnector;
using Core::NetWork::HttpReqMessage;
using Core::NetWork::HttpResMessage;
using Core::NetWork::IMessage;
using Core::NetWork::NetState;

namespace {

// Captures the debug log for each test and resets the process-wide state that the tests change.
class LoggedTest : public ::testing::Test {
protected:
    void SetUp() override { Core::LogUtil::Init(Core::LogEnableType::Debug); }
    void TearDown() override {
        Core::LogUtil::ResetForTests();
        Core::EventManager::ResetForTests();
        Core::NetWork::NetWorks::ResetForTests();
        // Uid and Token are static, so a value left set would appear in requests built by later
        // tests.
        HttpReqMessage::Uid.reset();
        HttpReqMessage::Token.reset();
    }
    nk::LogCapture log_;
};

using HttpMessages = LoggedTest;

}  // namespace

// Values are looked up below data.Data, with a dot in the name stepping into a nested object.
// Numbers are converted on reading, whether the reply holds them as text or as numbers: "12" gives
// 12.
TEST_F(HttpMessages, ReplyValuesAreReadUnderDataData) {
    HttpResMessage reply;
    ASSERT_TRUE(reply.SetData(
        R"({"message":"ok","data":{"Data":{"count":"12","big":8589934592,"word":"x","deep":{"n":3}}}})"));
    EXPECT_TRUE(reply.IsSuccess());
    // An empty optional in a row means that the conversion must be refused, not answered with a
    // default.
    struct Case {
        const char* name;
        std::string text;
        std::optional<int32_t> asInt;
        std::optional<int64_t> asLong;
    };
    // The big value is 2 to the power 33, so it does not fit 32 bits: GetInt gives nothing while
    // GetLong returns it whole.
    const Case cases[] = {
        {"count", "12", 12, 12},
        {"big", "8589934592", std::nullopt, 8589934592},
        {"word", "x", std::nullopt, std::nullopt},
        {"missing", "", std::nullopt, std::nullopt},
        {"deep.n", "3", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reply.GetString(c.name), c.text);
        EXPECT_EQ(reply.GetInt(c.name), c.asInt);
        EXPECT_EQ(reply.GetLong(c.name), c.asLong);
    }
    // A value that is not there is no number: said in the log, not read as 0.
    EXPECT_TRUE(log_.Contains("reply value missing is not a 32-bit integer"));
    using Numbers = std::map<std::string, int>;
    // Reads a whole object into a C++ type. The parentheses keep the macro from splitting at the
    // comma inside the braces.
    EXPECT_EQ(reply.GetObj<Numbers>("deep"), (Numbers{{"n", 3}}));
    EXPECT_EQ(reply.GetObj<int>("missing"), std::nullopt);

    // After recycling, values from the old reply must be gone, so a reused message cannot hand
    // them out.
    reply.OnRecyclele();
    EXPECT_EQ(reply.GetString("count"), "");
}

TEST_F(HttpMessages, OnlyAJsonObjectIsAReplyAndOnlyOkIsSuccess) {
    HttpResMessage reply;
    // The last two texts are valid JSON, but an array and a string are refused just like
    // unreadable text.
    for (const char* text : {"", "not json", "[1,2]", "\"ok\""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(reply.SetData(text));
        EXPECT_FALSE(reply.IsSuccess());
    }
    // SetData succeeds because this is an object. Success is judged separately from the message
    // field, and any text other than "ok" there is read back as the error.
    ASSERT_TRUE(reply.SetData(R"({"message":"bad token"})"));
    EXPECT_FALSE(reply.IsSuccess());
    EXPECT_EQ(reply.Error(), "bad token");
}

// Covers the whole life of a request: adding values, refusing a duplicate key, writing the stored
// form and reading it back.
TEST_F(HttpMessages, ARequestKeepsItsKeysInOrderAndIsStoredWithItsPath) {
    HttpReqMessage message("api/s02/funnellogs");
    EXPECT_TRUE(message.Add("game_id", "g"));
    EXPECT_TRUE(message.Add("step", 7));
    EXPECT_TRUE(message.Add("rate", 0.5f));
    EXPECT_TRUE(message.Add("ratio", 0.25));
    // A list is stored as its JSON text, so the body below holds the string "[1,2]" and not an
    // array.
    EXPECT_TRUE(message.Add("list", std::vector<int>{1, 2}));
    // A second value under a key is refused, and the first one stays.
    EXPECT_FALSE(message.Add("step", 8));
    EXPECT_TRUE(log_.Contains("key \"step\" is there already"));

    // Comparing dumped text also checks key order, which a comparison of unordered objects would
    // miss. The rates 0.5 and 0.25 are exact in binary, so they print without rounding digits.
    EXPECT_EQ(message.jsonObj.dump(),
              R"({"game_id":"g","step":7,"rate":0.5,"ratio":0.25,"list":"[1,2]"})");
    EXPECT_EQ(nlohmann::ordered_json::parse(message.GetContent()), message.jsonObj);
    // The stored form wraps the body together with the path, because the body alone does not say
    // where to send it.
    EXPECT_EQ(message.ToJson().dump(),
              R"({"jsonObj":{"game_id":"g","step":7,"rate":0.5,"ratio":0.25,"list":"[1,2]"},)"
              R"("extendUrl":"api/s02/funnellogs"})");

    std::shared_ptr<HttpReqMessage> back = HttpReqMessage::FromJson(message.ToJson());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->extendUrl(), "api/s02/funnellogs");
    EXPECT_EQ(back->jsonObj.dump(), message.jsonObj.dump());
    // Three ways to be unusable: not an object, no extendUrl, and a jsonObj that is a number. Each
    // gives null instead of a half-filled message.
    for (const char* stored : {R"([])", R"({"jsonObj":{}})", R"({"jsonObj":3,"extendUrl":"a"})"})
        EXPECT_EQ(HttpReqMessage::FromJson(nlohmann::ordered_json::parse(stored)), nullptr)
            << stored;
}

TEST_F(HttpMessages, OnlyASignedInPlayerPutsUidAndTokenFirst) {
    // With Uid and Token unset, neither key is written, not even with an empty value.
    EXPECT_EQ(HttpReqMessage::CreateWithUidToken("a")->jsonObj.dump(), "{}");
    HttpReqMessage::Uid = "u1";
    HttpReqMessage::Token = "t1";
    auto message = HttpReqMessage::CreateWithUidToken("a");
    message->Add("x", 1);
    // The two keys come ahead of x because they are added when the message is created, and the
    // body keeps insertion order.
    EXPECT_EQ(message->jsonObj.dump(), R"({"uid":"u1","token":"t1","x":1})");
}

namespace {

// Adds an engine, whose frames let the connector's requests finish and run their callbacks.
class HttpConnectorTest : public LoggedTest {
protected:
    // Frames until `done` or 5 s of real time.
    template <class F>
    bool Pump(F done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            engine_.Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more after the loop, so a condition that became true right at the deadline
        // still counts.
        return done();
    }
    nk::Engine engine_;
};

}  // namespace

// Follows three outcomes: an accepted request, one answered with an error status, and one with no
// server behind the port. Counters shared across them show which callbacks ran.
TEST_F(HttpConnectorTest, AnOkReplyCallsBackAnotherIsLoggedAndNoAnswerFailsWithTheSentMessage) {
    collector::ReportStore store(":memory:");
    collector::CollectorServer ok(store, {200, 0});
    collector::CollectorServer rejecting(store, {500, 0});
    int okPort = ok.Start(0), rejectingPort = rejecting.Start(0);
    ASSERT_GT(okPort, 0);
    ASSERT_GT(rejectingPort, 0);
    // Builds a loopback base address whose {0} is the place for the request's own path.
    auto base = [](int port) { return "http://127.0.0.1:" + std::to_string(port) + "/{0}"; };

    int replies = 0, failures = 0;
    auto onReply = [&replies](IMessage& reply) {
        EXPECT_TRUE(static_cast<HttpResMessage&>(reply).IsSuccess());
        ++replies;
    };
    auto onFail = [&failures](IMessage&) { ++failures; };

    HttpConnector connector(base(okPort));
    connector.SendMessage(std::make_shared<HttpReqMessage>("api/x"), onReply, onFail);
    // The state changes inside SendMessage, before any frame has run, and falls back to DisConnect
    // once the reply has been handled.
    EXPECT_EQ(connector.State, NetState::Connecting);
    ASSERT_TRUE(Pump([&] { return replies == 1; }));
    EXPECT_EQ(connector.State, NetState::DisConnect);
    EXPECT_EQ(store.count(), 1);

    HttpConnector rejected(base(rejectingPort));
    rejected.SendMessage(std::make_shared<HttpReqMessage>("api/x"), onReply, onFail);
    // A 500 answer is still an answer: it is logged, and neither the reply nor the fail callback
    // runs, so the counters stay at 1 and 0.
    ASSERT_TRUE(Pump([&] { return log_.Contains("error message rejected"); }));
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(failures, 0);

    // With the server stopped, nothing answers on the port, which produces the no-answer case for
    // the same connector.
    ok.Stop();
    std::shared_ptr<IMessage> failedWith;
    // The payload must hold exactly a shared_ptr to HttpReqMessage. any_cast does not convert
    // between pointer types and would throw for a pointer to the base.
    Core::EventManager::Instance().AddListener(
        Core::EventType::ConnectFail,
        Core::Listener::Of(this, "fail", [&failedWith](const std::any& payload) {
            failedWith = std::any_cast<std::shared_ptr<HttpReqMessage>>(payload);
        }));
    auto sent = std::make_shared<HttpReqMessage>("api/x");
    IMessage* givenToFail = nullptr;
    // At this moment the message has no callback yet. It is there once the failure has been
    // handled, so the message carried by ConnectFail can be sent again with its original reply
    // handler.
    connector.SendMessage(sent, onReply, [&](IMessage& message) {
        givenToFail = &message;
        EXPECT_FALSE(sent->callBack) << "the callback is kept only after the fail callback";
    });
    ASSERT_TRUE(Pump([&] { return failedWith != nullptr; }));
    // Both paths hand over the very object that was sent, not a copy.
    EXPECT_EQ(givenToFail, sent.get());
    EXPECT_EQ(failedWith, sent);
    EXPECT_TRUE(sent->callBack);
    EXPECT_EQ(connector.State, NetState::DisConnect);
    EXPECT_EQ(replies, 1);
}

TEST_F(HttpConnectorTest, TheFrontConnectsAnHttpConnectorForItsUrlAndKeepsOnlyTheFirstCopy) {
    using Core::NetWork::NetWorks;
    // State can be asked before any front exists, and also before Connect has made a connector.
    // Both cases read as DisConnect.
    EXPECT_EQ(NetWorks::State(), NetState::DisConnect);
    nk::GameObject* object = engine_.scene().CreateObject("NetWorks");
    NetWorks* front = object->AddComponent<NetWorks>();
    front->url = "http://127.0.0.1:9/{0}";
    EXPECT_EQ(NetWorks::State(), NetState::DisConnect) << "before Connect";
    NetWorks::Connect();
    // The cast confirms which kind of connector was chosen for an http address.
    auto* connector = dynamic_cast<HttpConnector*>(front->connector());
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->baseUrl(), front->url);
    EXPECT_EQ(
        connector->client().defaultHeaders(),
        (nk::HttpHeaders{{"Accept", "application/json;odata=verbose"}, {"Connection", "close"}}));
    // Connect only prepares the connector. Connecting is reported once a message is being sent, as
    // the test above shows.
    EXPECT_EQ(NetWorks::State(), NetState::DisConnect);

    // Without an address in the scene data the build's game-server address is used.
    auto setting = std::make_shared<Core::GameSetting>();
    setting->GameServerUrl = "http://127.0.0.1:18091/{0}";
    Core::DataManager::Setting = setting;
    // An empty url is what makes Connect turn to the settings, so the address set earlier has to
    // be cleared.
    front->url.clear();
    NetWorks::Connect();
    // Fetched again, because the pointer taken before the second Connect may no longer be the
    // front's connector.
    connector = dynamic_cast<HttpConnector*>(front->connector());
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->baseUrl(), "http://127.0.0.1:18091/{0}");
    Core::DataManager::ResetForTests();

    // The Ref turns false once its object is destroyed, so it can be tested afterwards, where a
    // raw pointer would dangle.
    nk::Ref<nk::GameObject> second(engine_.scene().CreateObject("NetWorks2"));
    second->AddComponent<NetWorks>();
    // The extra copy is gone after one frame, unlike a second attribution manager, which stays in
    // the scene.
    engine_.Frame(1.0f / 60);
    EXPECT_FALSE(second);
    EXPECT_EQ(NetWorks::Instance, front);
    // Destroying the first copy must clear Instance, so that a later front can take its place.
    object->scene().Destroy(object);
    engine_.Frame(1.0f / 60);
    EXPECT_EQ(NetWorks::Instance, nullptr);
}
