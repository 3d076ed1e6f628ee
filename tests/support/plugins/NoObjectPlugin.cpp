// A shared library for the tests that loads but exports no object named "plugin".
extern "C" int not_a_plugin() { return 42; }
