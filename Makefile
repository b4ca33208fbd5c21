# The two commands of a fresh machine:
#   make run   installs what is missing, builds, starts the palmtop emulator and Vardel
#   make test  installs what is missing, builds and runs the tests
PRESET ?= default

.PHONY: deps build test run asan fuzz bench clean

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

test: build
	@ctest --preset $(PRESET)

# Only what the demo runs: the program and the palmtop emulator.
run: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) --target vardel vardel-palmtop
	@scripts/run-demo.sh build/$(PRESET)

asan:
	@$(MAKE) test PRESET=asan

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

clean:
	rm -rf build
