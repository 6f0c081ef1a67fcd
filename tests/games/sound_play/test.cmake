# Sounds made by pzpack, loaded and played through the script API headless:
# on the FMOD back end, and on the WAVE-only back end when FMOD is disabled.
set(sound_setup "$<TARGET_FILE:pzpack> wave DATA/beep.WAV 660:1000 880:1000 && $<TARGET_FILE:pzpack> midi DATA/tune.PZA 60:2 67:2")
set(sound_common "exists=true,true,false length=2000 played=2000 byname=2000 ghost=null missing=Couldn't create sound")
pze_add_game_test(fmod --setup "${sound_setup}"
                  --expect "^Alert: fmod ${sound_common} tune=null playing=true ended=true music=true destroyed=ReferenceError$"
                  --timeout 60)
pze_add_game_test(win32_without_fmod --setup "${sound_setup}"
                  --expect "^Alert: win32 ${sound_common} destroyed=ReferenceError$"
                  --timeout 60)
set_tests_properties(games.sound_play.win32_without_fmod PROPERTIES ENVIRONMENT "PZE_NO_FMOD=1")
