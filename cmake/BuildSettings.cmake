# Operator build settings: the one place they are set. Override any of them with -D at configure
# time. The defaults are harmless examples; the configuration key holds a placeholder with
# "REPLACE", so an example build reads the remote configuration as plain JSON.
set(VEYRA_DEFAULT_PANEL_DOMAIN "panel.example.com" CACHE STRING "Default panel host name")
set(VEYRA_DEFAULT_SUBSCRIBE_DOMAIN "sub.example.com" CACHE STRING "Default subscription host name")
set(VEYRA_DEFAULT_RELAY_DOMAIN "relay.example.com" CACHE STRING "Default relay host name")
set(VEYRA_CONFIG_CANDIDATES
    "https://config1.example.com/config.bin;https://config2.example.com/config.bin"
    CACHE STRING "The two remote-configuration addresses, tried in this order")
set(VEYRA_CONFIG_KEY "REPLACE_WITH_64_HEX_CHARACTERS"
    CACHE STRING "AES-256 key of the remote configuration, 64 hexadecimal characters")
set(VEYRA_SIGNING_PUBLIC_KEY_FILE "${CMAKE_CURRENT_LIST_DIR}/example/signing.pub.pem"
    CACHE FILEPATH "PEM file of the public key that signs the remote configuration")
set(VEYRA_RELAY_KEY "REPLACE_ME_16CHR" CACHE STRING "Relay AES-128 key: 16 ASCII characters")
set(VEYRA_DEFAULT_SUBSCRIPTION_SALT "ExampleSalt0123456789abcdefghijklmnopqrs"
    CACHE STRING "Default subscription salt: 40 letters and digits")
set(VEYRA_CONNECTIVITY_CHECK_URL "https://check.example.com/generate_204"
    CACHE STRING "HTTPS address whose /generate_204 answers 204")
set(VEYRA_ENGINE_CHECK_URL "http://check.example.com/generate_204"
    CACHE STRING "Plain-HTTP address the engine probes nodes with (answers 204)")
set(VEYRA_ADDRESS_ECHO_URL "https://ip.example.com/?format=json"
    CACHE STRING "Public-address echo service (answers {\"ip\": ...})")
set(VEYRA_CHAT_WEBSITE_ID "00000000-0000-0000-0000-000000000000"
    CACHE STRING "Customer-service chat website identifier (UUID)")
set(VEYRA_CHAT_LOADER_URL "https://chat.example.com/l.js"
    CACHE STRING "Customer-service chat loader script address")
set(VEYRA_EXTRA_CA_FILE "" CACHE FILEPATH
    "Optional PEM file of an extra CA that HTTPS connections trust besides the system's")

# Developer overrides (a JSON file named by VEYRA_DEV_OVERRIDES that replaces these values at
# run time, keys and the trusted CA included) are accepted by Debug builds only: the `debug`
# preset. Every other build type, an unset one included, ignores the file. Decided per
# configuration, so that a multi-configuration generator gets it right too.
set(VEYRA_DEVELOPER_OVERRIDES_ACCEPTED "$<IF:$<CONFIG:Debug>,1,0>")

file(READ "${VEYRA_SIGNING_PUBLIC_KEY_FILE}" VEYRA_SIGNING_PUBLIC_KEY_PEM)
string(STRIP "${VEYRA_SIGNING_PUBLIC_KEY_PEM}" VEYRA_SIGNING_PUBLIC_KEY_PEM)
list(GET VEYRA_CONFIG_CANDIDATES 0 VEYRA_CONFIG_CANDIDATE_1)
list(GET VEYRA_CONFIG_CANDIDATES 1 VEYRA_CONFIG_CANDIDATE_2)
