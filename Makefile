# The two commands of a fresh machine:
#   make run   installs what is missing, builds, starts the palmtop emulator and Vardel
#   make test  installs what is missing, builds and runs the tests
PRESET ?= default

.PHONY: deps build test run asan fuzz fuzz-smoke bench package clean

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

# Every fuzz target for FUZZ_SECONDS (30) on its seed corpus; new inputs go to
# build/fuzz/corpus/<name>, the seeds in fuzz/corpus stay as they are.
FUZZ_SECONDS ?= 30
fuzz-smoke: fuzz
	@for t in build/fuzz/bin/fuzz_*; do \
	  n=$${t##*/fuzz_}; mkdir -p build/fuzz/corpus/$$n; \
	  echo "== $$n"; \
	  if ! $$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build/fuzz/corpus/$$n fuzz/corpus/$$n \
	      > build/fuzz/corpus/$$n.log 2>&1; then tail -40 build/fuzz/corpus/$$n.log; exit 1; fi; \
	  grep -E "^(Done|stat::number_of_executed_units)" build/fuzz/corpus/$$n.log; \
	done

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

# The Debian package of a release build: build/release/vardel_<version>_<arch>.deb
# (install it with: sudo apt install ./build/release/vardel_*.deb).
package: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release
	@cd build/release && cpack

clean:
	rm -rf build
