# A click replayed through PZE_INPUT sends a sprite made from an Image and a
# View walking around a wall of the backdrop's walk mask; its walk callback
# runs once, and the frame shows the sprite where it arrived.
pze_add_game_test(click_to_walk
                  --setup "$<TARGET_FILE:pzpack> picture --walk src/room.walk DATA/room.PZP src/room.png"
                  --env PZE_INPUT=click.txt
                  --expect "^Alert: clicks 56,12 arrivals 56,12 around true view \\[generated\\] loop 0 walking false$"
                  --expect "^Alert: frame shows the walker$"
                  --timeout 60)
